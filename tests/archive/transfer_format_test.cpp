/*
** The text format of exported records: lines written from request blocks
** and read back, tables of good and damaged lines, and the records the
** writer refuses because the reader would get them wrong.
*/
#include "archive/transfer_format.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

/* The lines of one block (comment nullptr for none), or "" when refused. */
std::string Line(const BYTE* pBlock, const char* pszComment, int* pResult = nullptr)
{
    // The line is taken from the writer's buffer and not from the file, so the handle only has to
    // be one that can be written to.
    HFILE h = _lopen("/dev/null", OF_WRITE);
    // The writer's state is kept off the stack and used again; TransferOutInit resets it, so
    // nothing is left over from the previous call.
    static TRANSFEROUT out;
    TransferOutInit(&out, h);
    int rc = WriteTransferRecord(&out, pBlock, pszComment);
    // The length comes from the count, as dates may hold zero bytes. A refused record leaves the
    // count at zero and so gives an empty string.
    std::string s(out.ach, out.cb);
    _lclose(h);
    if (pResult)
        *pResult = rc;
    return s;
}

// Starts a new reader on each call and takes one record, so whatever follows the first record in
// the text is ignored.
int Read(const std::string& text, int kind, TRANSFERRECORD* pRecord)
{
    static TRANSFERIN in;
    TransferInMemory(&in, text.data(), static_cast<DWORD>(text.size()));
    return ReadTransferRecord(&in, kind, pRecord);
}

// The layout of a request block without an owner: the code, then the record, which must start at
// REQPLAIN_RECORD for the writer to find it.
template <typename REC>
struct Plain {
    SHORT nCode;
    REC rec;
};

// The layout of a block that has an owner. The union lets one type serve the three forms and the
// project, all of which start at REQMEMBER_RECORD.
struct Member {
    REQMEMBER h;
    union {
        TIMEFORM time;
        EXPENSEFORM expense;
        FIXEDFORM fixed;
        PROJECT project;
    };
};

Plain<CLIENT> SampleClient()
{
    // The block starts as zeros because it is later compared byte by byte, including the bytes
    // behind short strings.
    Plain<CLIENT> c {};
    c.nCode = RQ_CLIENT;
    std::strcpy(c.rec.szName, "O'Brien, Smith & Co");
    std::strcpy(c.rec.szNotes, "pays late");
    c.rec.lRate = 12500;
    c.rec.nMinimumBillable = -15;
    // 12 is the highest rounding the reader accepts; the table of activity lines shows 13 refused.
    c.rec.bRounding = 12;
    std::strcpy(c.rec.szCity, "Springfield");
    std::strcpy(c.rec.szGreeting, "Dear Pat");
    c.rec.lSalesTaxRate = 7250;
    c.rec.bLateFeeExempt = 1;
    c.rec.nDueDays = 30;
    // 7 is likewise the highest folder colour that is accepted, as 8 is refused further down.
    c.rec.nPaidFolderColour = 7;
    // The fraction is there to show the rounding: 123456.6 is written as 123457.
    c.rec.dClosedCharges = 123456.6;
    c.rec.dClosedWriteOffs = -42;
    return c;
}

TEST(TransferFormat, ClientLineFieldByField)
{
    Plain<CLIENT> c = SampleClient();
    std::string line = Line(reinterpret_cast<BYTE*>(&c), nullptr);
    // Strings stand in quotes even when they are empty, numbers stand bare, and the line ends with
    // CR and LF. The expected text fixes the order of the fields, on which files written earlier
    // depend.
    EXPECT_EQ(line, "\"C\",\"O'Brien, Smith & Co\",\"pays late\",12500,0,-15,12,\"\",\"\",\"\",\"Springfield\",\"\",\"\","
                    "\"\",\"\",\"\",\"\",\"\",\"\",\"Dear Pat\",7250,1,30,0,0,0,0,7,123457,0,0,0,0,0,-42\r\n");
    TRANSFERRECORD r;
    ASSERT_EQ(Read(line, TRANSFER_CLIENTS, &r), TRANSFER_RECORD);
    EXPECT_EQ(r.nCode, RQ_CLIENT);
    // The sample takes the rounded amount before the comparison, since the fraction is lost in the
    // file.
    c.rec.dClosedCharges = 123457;
    EXPECT_EQ(std::memcmp(r.ab, &c, sizeof c), 0) << "every byte comes back, the amount rounded";
}

TEST(TransferFormat, EveryKindReadsBackWhatWasWritten)
{
    Plain<ACTIVITY> a {};
    a.nCode = RQ_ACTIVITY;
    std::strcpy(a.rec.szName, "Research");
    a.rec.lExpenseAmount = -1;
    // The largest LONG here and the smallest SHORT below must come back without overflowing.
    a.rec.lFixedAmount = 2147483647;
    a.rec.nMinimumBillable = -32768;
    Plain<PROFESSIONAL> p {};
    p.nCode = RQ_PROFESSIONAL;
    std::strcpy(p.rec.szLastName, "Smith");
    std::strcpy(p.rec.szFirstName, "Jane");
    std::strcpy(p.rec.szHomePhone, "555-0100");
    // These 34 characters are the longest address that can be written; 35 are refused in a later
    // test.
    std::strcpy(p.rec.szAddress1, "1234567890123456789012345678901234");
    Member t {};
    // A work form goes in and a new form is expected back, so this case covers the change of code
    // as well.
    t.h.nCode = RQ_WIPTIMEFORM;
    std::strcpy(t.time.c.szClient, "Acme");
    std::strcpy(t.time.c.szActivity, "Research");
    t.time.lHours = 90;
    t.time.cRateSource = 'C';
    Member e {};
    e.h.nCode = RQ_NEWEXPENSEFORM;
    std::strcpy(e.expense.c.szClient, "Acme");
    // The eight digits fill the date field, which has no room for a terminating zero.
    std::memcpy(e.expense.achFromDate, "20240131", 8);
    e.expense.lAmount = -500;
    Member f {};
    f.h.nCode = RQ_NEWFIXEDFORM;
    std::strcpy(f.fixed.c.szClient, "Acme");
    f.fixed.bTaxable = 1;
    Member pr {};
    pr.h.nCode = RQ_PROJECT;
    std::strcpy(pr.h.szOwner, "Acme");
    std::strcpy(pr.project.szName, "Audit 2024");

    struct Case {
        const void* block;
        // The header and the record of this kind only, so that the comparison leaves out the rest
        // of the union.
        size_t cb;
        const char* comment;
        int kind;
        SHORT code;
    } cases[] = {
        {&a, REQPLAIN_RECORD + sizeof(ACTIVITY), nullptr, TRANSFER_ACTIVITIES, RQ_ACTIVITY},
        {&p, REQPLAIN_RECORD + sizeof(PROFESSIONAL), nullptr, TRANSFER_PROFESSIONALS, RQ_PROFESSIONAL},
        {&t, REQMEMBER_RECORD + sizeof(TIMEFORM), "line one\r\nline two, with a comma", TRANSFER_NEWFORMS,
         RQ_NEWTIMEFORM},
        {&e, REQMEMBER_RECORD + sizeof(EXPENSEFORM), nullptr, TRANSFER_NEWFORMS, RQ_NEWEXPENSEFORM},
        {&f, REQMEMBER_RECORD + sizeof(FIXEDFORM), "", TRANSFER_NEWFORMS, RQ_NEWFIXEDFORM},
        {&pr, REQMEMBER_RECORD + sizeof(PROJECT), "the whole comment", TRANSFER_CLIENTS, RQ_PROJECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int rc = 0;
        std::string line = Line(static_cast<const BYTE*>(c.block), c.comment, &rc);
        ASSERT_EQ(rc, TRANSFER_WRITTEN);
        TRANSFERRECORD r;
        // The line is given twice to show that the reader stops at the end of the first record and
        // does not run into the second.
        ASSERT_EQ(Read(line + line, c.kind, &r), TRANSFER_RECORD);
        EXPECT_EQ(r.nCode, c.code);
        EXPECT_STREQ(r.szComment, c.comment ? c.comment : "");
        /* Forms are read as new forms in the NEWFORM folder. */
        std::string want(static_cast<const char*>(c.block), c.cb);
        // The expected block is the one written, with its code replaced: a work form becomes the
        // matching new form.
        std::memcpy(want.data(), &c.code, sizeof c.code);
        // The owner is replaced for forms only, since a project keeps the client it belongs to.
        // The test relies on the codes of the new forms being consecutive.
        if (c.code >= RQ_NEWTIMEFORM && c.code <= RQ_NEWFIXEDFORM)
            std::memcpy(want.data() + REQMEMBER_OWNER, NEWFORM_FOLDER, sizeof NEWFORM_FOLDER);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.ab), c.cb), want);
    }
    /* A time form without dates carries sixteen zero bytes in its dates. */
    std::string line = Line(reinterpret_cast<BYTE*>(&t), nullptr);
    EXPECT_NE(line.find(std::string("\"") + std::string(8, '\0') + "\",\"" + std::string(8, '\0') + "\",\"C\""),
              std::string::npos);
}

/* Lines of an activity file: what each gives, and the fields it leaves. */
TEST(TransferFormat, ActivityLinesGoodAndDamaged)
{
    // The numbers are the rate, two amounts, the minimum and the rounding, so a good line with
    // this tail gives 1, 4 and 5 in the columns below.
    const std::string tail = ",1,2,3,4,5";
    // A number that fits the width of its field without a sign is taken bit for bit: 65535 gives
    // -1 in the 16-bit minimum and 4294967295 gives -1 in the 32-bit rate. Beyond that it is
    // refused, as with 65536. Reading ends at the first character that cannot belong to the
    // number, so --5 gives 0.
    struct Case {
        std::string text;
        int result;
        LONG rate;            /* of a record read */
        SHORT minimum;
        BYTE rounding;
    } cases[] = {
        {"\"Act\",\"\"" + tail + "\r\n", TRANSFER_RECORD, 1, 4, 5},
        {"   \"Act\",\"\"" + tail, TRANSFER_RECORD, 1, 4, 5},                    /* spaces before the quote */
        {"\"Act\"junk,\"\", 1x,2,3,4,5 and more\n\x1a", TRANSFER_RECORD, 1, 4, 5}, /* rest of a field skipped */
        {"\"Act\",\"\",-7,2,3,65535,12\r", TRANSFER_RECORD, -7, -1, 12},
        {"\"Act\",\"\",-7,2,3,-32768,12\r", TRANSFER_RECORD, -7, -32768, 12},
        {"\"Act\",\"\",-7,2,3,4,-1\r", TRANSFER_BADFORMAT, 0, 0, 0},         /* 255: no such rounding */
        {"\"Act\",\"\",4294967295,2,3,4,5", TRANSFER_RECORD, -1, 4, 5},
        {"\"Act\",\"\",--5,2,3,4,5", TRANSFER_RECORD, 0, 4, 5},
        {"\"Act\",\"\",,2,3,4,5", TRANSFER_BADFORMAT, 0, 0, 0},                   /* an integer needs a digit */
        {"\"Act\",\"\",1,2,3,65536,5", TRANSFER_BADFORMAT, 0, 0, 0},
        {"\"Act\",\"\",1,2,3,-32769,5", TRANSFER_BADFORMAT, 0, 0, 0},
        {"\"Act\",\"\",1,2,3,4,256", TRANSFER_BADFORMAT, 0, 0, 0},
        {"\"Act\",\"\",1,2,3,4,13", TRANSFER_BADFORMAT, 0, 0, 0},                 /* no such rounding */
        {"\"Act\",\"\",123456789012345,2,3,4,5", TRANSFER_BADFORMAT, 0, 0, 0},
        {"\"Act\",\"\",1,2,3,4", TRANSFER_BADFORMAT, 0, 0, 0},                    /* a field missing */
        {"\"Act\",\"\",1,2,3\r\n4,5\r\n", TRANSFER_BADFORMAT, 0, 0, 0},           /* not taken from the next line */
        {"Act,\"\"" + tail, TRANSFER_BADFORMAT, 0, 0, 0},
        {"\"\",\"\"" + tail, TRANSFER_BADFORMAT, 0, 0, 0},                        /* no name */
        {"\"" + std::string(35, 'A') + "\",\"\"" + tail, TRANSFER_RECORD, 1, 4, 5},
        {"\"" + std::string(36, 'A') + "\",\"\"" + tail, TRANSFER_BADFORMAT, 0, 0, 0},
        {"\"Act\",\"tab\there\"" + tail, TRANSFER_RECORD, 1, 4, 5},
        {std::string("\"A\0t\",\"\"", 8) + tail, TRANSFER_BADFORMAT, 0, 0, 0},   /* not text */
        {"\"Act\",\"\x01\"" + tail, TRANSFER_BADFORMAT, 0, 0, 0},
        {"\"Act", TRANSFER_BADFORMAT, 0, 0, 0},                                  /* the quote never closes */
        {"\r\n\"Act\",\"\"" + tail, TRANSFER_BADFORMAT, 0, 0, 0},                 /* an empty line */
        {"", TRANSFER_END, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TRANSFERRECORD r;
        ASSERT_EQ(Read(c.text, TRANSFER_ACTIVITIES, &r), c.result);
        // For a refused line the zeros in the table are only fillers, and the record holds nothing
        // to compare.
        if (c.result != TRANSFER_RECORD)
            continue;
        Plain<ACTIVITY> a;
        std::memcpy(&a, r.ab, sizeof a);
        /* Packed fields: compared as copies. */
        LONG rate = a.rec.lRate;
        SHORT minimum = a.rec.nMinimumBillable;
        BYTE rounding = a.rec.bRounding;
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(rounding, c.rounding);
    }
}

TEST(TransferFormat, TagsNamesAmountsAndDates)
{
    Plain<CLIENT> c = SampleClient();
    // One good line is the base of the client cases, so each of them differs from it in a single
    // place.
    std::string good = Line(reinterpret_cast<BYTE*>(&c), nullptr);
    // Replaces the first match only. A pattern that is not in the line is reported, and replace
    // then throws, so a mistyped case cannot pass as an unchanged line.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    // A name with a bad first character gives TRANSFER_BADNAME, a result of its own that lets the
    // import show another message. Letters of either case pass. A digit is accepted for a client
    // (9O'Brien) and refused for a professional (1Smith).
    struct Case {
        std::string text;
        int kind;
        int result;
    } cases[] = {
        {good, TRANSFER_CLIENTS, TRANSFER_RECORD},
        {good, TRANSFER_NEWFORMS, TRANSFER_BADFORMAT},                  /* another kind's line */
        {good, TRANSFER_ACTIVITIES, TRANSFER_BADFORMAT},
        {with("\"C\"", "\"X\""), TRANSFER_CLIENTS, TRANSFER_BADFORMAT},
        {with("\"C\"", "\"\""), TRANSFER_CLIENTS, TRANSFER_BADFORMAT},
        {with("\"O'Brien", "\"#O'Brien"), TRANSFER_CLIENTS, TRANSFER_BADNAME},
        {with("\"O'Brien", "\"9O'Brien"), TRANSFER_CLIENTS, TRANSFER_RECORD},
        {with(",7,123457,", ",8,123457,"), TRANSFER_CLIENTS, TRANSFER_BADFORMAT},  /* no such colour */
        {with(",123457,", ",,"), TRANSFER_CLIENTS, TRANSFER_RECORD},              /* an amount may be empty */
        {with(",123457,", ",12.99,"), TRANSFER_CLIENTS, TRANSFER_RECORD},
        {with(",123457,", ",-999999999999999999999999999,"), TRANSFER_CLIENTS, TRANSFER_RECORD},
        {with(",123457,", ",10000000000000000000000000000,"), TRANSFER_CLIENTS, TRANSFER_BADFORMAT},
        {"\"P\",\"Acme\",\"Audit\",\"\"", TRANSFER_CLIENTS, TRANSFER_RECORD},
        {"\"P\",\"Acme\",\"\",\"\"", TRANSFER_CLIENTS, TRANSFER_BADFORMAT},
        {"\"P\",\"Acme\",\"Audit\",\"" + std::string(480, 'x') + "\"", TRANSFER_CLIENTS, TRANSFER_BADFORMAT},
        {"\"Smith\",\"Jane\",\"\",1,2,3,4,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", TRANSFER_PROFESSIONALS,
         TRANSFER_RECORD},
        {"\"smith\",\"Jane\",\"\",1,2,3,4,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", TRANSFER_PROFESSIONALS,
         TRANSFER_RECORD},
        {"\"1Smith\",\"Jane\",\"\",1,2,3,4,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"", TRANSFER_PROFESSIONALS,
         TRANSFER_BADNAME},
        {"\"E\",\"A\",\"\",\"\",\"\",\"\",5,0,\"20240101\",\"2024010x\",\"\"", TRANSFER_NEWFORMS, TRANSFER_BADFORMAT},
        {"\"E\",\"A\",\"\",\"\",\"\",\"\",5,0,\"20240101\",\"20240102\",\"\"", TRANSFER_NEWFORMS, TRANSFER_RECORD},
        {"\"F\",\"A\",\"\",\"\",\"\",\"\",5,0,\"20240101\",\"20240102\",\"Z\",\"\"", TRANSFER_NEWFORMS,
         TRANSFER_BADFORMAT},
        {"\"F\",\"A\",\"\",\"\",\"\",\"\",5,0,\"20240101\",\"20240102\",\"PX\",\"\"", TRANSFER_NEWFORMS,
         TRANSFER_RECORD},                                              /* a fixed text keeps its width */
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        TRANSFERRECORD r;
        EXPECT_EQ(Read(k.text, k.kind, &r), k.result);
    }
    TRANSFERRECORD r;
    // The case is read again for its value, as the table checks only the result.
    ASSERT_EQ(Read(with(",123457,", ",12.99,"), TRANSFER_CLIENTS, &r), TRANSFER_RECORD);
    Plain<CLIENT> back;
    std::memcpy(&back, r.ab, sizeof back);
    double charges = back.rec.dClosedCharges;
    // The reader cuts the fraction off where the writer rounds it: 12.99 in a file gives 12, not
    // 13.
    EXPECT_EQ(charges, 12.0) << "read up to the point";
}

/* Hostile input: a line longer than any record, bytes that are not text,
** a field far past its width. Each ends as a format error at once, and
** nothing lands past a field's width. */
TEST(TransferFormat, HostileLinesEndAsFormatErrors)
{
    const std::string huge(3 * 1024 * 1024, 'x');
    std::string binary(4096, '\0');
    // A fixed formula keeps the bytes the same in every run. 131 is odd, so each stretch of 256
    // bytes holds every value once, starting 7, 138, 13.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    const std::string cases[] = {
        huge,
        "\"" + huge + "\"",
        "\"C\",\"" + huge,
        binary,
        "\"C\",\"Acme\",\"" + std::string(100000, '\xE9') + "\"",
        "\"C\",\"Acme\",\"\"" + std::string(100000, ' ') + "\r\n",
    };
    for (const std::string& text : cases) {
        TRANSFERRECORD r;
        // The record is filled with a value other than zero, so the zeros checked below must have
        // been put there by the reader.
        std::memset(&r, 0x55, sizeof r);
        // This reader is a local one and not the one inside Read, because its count of consumed
        // bytes is checked afterwards.
        TRANSFERIN in;
        TransferInMemory(&in, text.data(), static_cast<DWORD>(text.size()));
        EXPECT_EQ(ReadTransferRecord(&in, TRANSFER_CLIENTS, &r), TRANSFER_BADFORMAT);
        // The long cases have 100000 bytes or more, so a reader that ran on to find the closing
        // quote or the end of the line would go past this bound.
        EXPECT_LT(in.cbConsumed, 8192u) << "stopped long before the end";
        Plain<CLIENT> c;
        std::memcpy(&c, r.ab, sizeof c);
        // A name has at most 35 characters, so this byte is its terminator. It must be zero even
        // though the record was refused.
        EXPECT_EQ(c.rec.szName[35], 0);
        EXPECT_EQ(c.rec.szNotes[80], 0);
    }
}

TEST(TransferFormat, RecordsTheReaderWouldMisreadAreNotWritten)
{
    // Each change breaks one rule in a record that is otherwise good, so the refusal can only come
    // from that change. The functions capture nothing and therefore fit a plain function pointer.
    struct Case {
        const char* what;
        void (*change)(Plain<CLIENT>*);
    } cases[] = {
        {"quote in the name", [](Plain<CLIENT>* c) { std::strcpy(c->rec.szName, "The \"Best\" Co"); }},
        {"quote in the notes", [](Plain<CLIENT>* c) { std::strcpy(c->rec.szNotes, "say \"hi\""); }},
        {"address past the limit", [](Plain<CLIENT>* c) { std::memset(c->rec.szAddress1, 'a', 35); }},
        {"name refused on reading", [](Plain<CLIENT>* c) { std::strcpy(c->rec.szName, "#1 Partner"); }},
        {"colour out of range", [](Plain<CLIENT>* c) { c->rec.nWipFolderColour = 9; }},
        {"amount too large", [](Plain<CLIENT>* c) { c->rec.dClosedTax = 1e30; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new sample is made in each round, so that the changes do not add up.
        Plain<CLIENT> c = SampleClient();
        k.change(&c);
        int rc = 0;
        // The empty string shows that no part of the line stays in the buffer, where it would
        // damage the record written after it.
        EXPECT_EQ(Line(reinterpret_cast<BYTE*>(&c), nullptr, &rc), "");
        EXPECT_EQ(rc, TRANSFER_UNFAITHFUL);
    }
    Member p {};
    p.h.nCode = RQ_PROJECT;
    std::strcpy(p.h.szOwner, "Acme");
    std::strcpy(p.project.szName, "Audit");
    int rc = 0;
    // The project itself is good here; the comment is passed separately and has to be checked for
    // quotes too.
    EXPECT_EQ(Line(reinterpret_cast<BYTE*>(&p), "a \"quoted\" word", &rc), "");
    EXPECT_EQ(rc, TRANSFER_UNFAITHFUL);
    /* A block of another kind writes nothing and counts as written. */
    Plain<CLIENT> other = SampleClient();
    // Only the code is changed, which shows that the writer chooses by the code and does not look
    // at the record. Counting the block as written lets an export pass over it without a message.
    other.nCode = RQ_COMPANYPROFILE;
    EXPECT_EQ(Line(reinterpret_cast<BYTE*>(&other), nullptr, &rc), "");
    EXPECT_EQ(rc, TRANSFER_WRITTEN);
}

TEST(TransferFormat, AFullDiskFailsTheWrite)
{
    // This device can be opened, but each write to it fails as on a full disk.
    HFILE h = _lopen("/dev/full", OF_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    TRANSFEROUT out;
    TransferOutInit(&out, h);
    Plain<CLIENT> c = SampleClient();
    int rc = TRANSFER_WRITTEN;
    // Lines are gathered in a buffer, so the first calls can succeed and the failure shows only
    // when the buffer has to be written out. Twenty lines are the bound for that to happen.
    for (int i = 0; i < 20 && rc == TRANSFER_WRITTEN; ++i)
        rc = WriteTransferRecord(&out, reinterpret_cast<BYTE*>(&c), nullptr);
    EXPECT_EQ(rc, TRANSFER_WRITEFAILED);
    // The flush has to report the failure as well, so that an export which checks only at its end
    // still notices it.
    EXPECT_FALSE(TransferOutFlush(&out));
    _lclose(h);
}

} // namespace
