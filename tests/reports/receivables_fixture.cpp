/*
** The receivables reports' office (receivables_fixture.h).
*/
#include "tests/reports/receivables_fixture.h"

#include "forms/units.h"
#include "kit/globals.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "reports/preview.h"
#include "platform/memory.h"
#include "reports/pages_gdi.h"
#include "reports/print.h"
#include "tests/store/store_fixture.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

using namespace storetest;

namespace {

// The clients and folders written so far. AddClient and Folder consult these sets so that several
// invoices of one client do not write its records twice, which would fail as duplicates.
std::set<std::string> g_clients, g_unpaidFolders, g_paidFolders;

// Copies at most width - 1 characters over a zeroed field, so the text is cut where needed and
// still ends in a zero: a field of 5 takes "abcdef" as "abcd".
void PutField(char* field, size_t width, const std::string& s)
{
    std::memset(field, 0, width);
    std::memcpy(field, s.data(), std::min(s.size(), width - 1));
}

// A date field is eight characters with no terminator, so unlike PutField this may fill it to the
// last byte. A shorter string is followed by zeros.
void PutDate(char* field, const std::string& s)
{
    std::memset(field, 0, 8);
    std::memcpy(field, s.data(), std::min<size_t>(s.size(), 8));
}

// Builds a request that names an existing invoice by its owner and address, with no invoice data
// of its own filled in. The caller frees the block.
HLOCAL MemberAt(WORD code, const char* owner, LONG address)
{
    HLOCAL h = NewBlock(code, REQMEMBER_RECORD + sizeof(INVOICE));
    BYTE* b = Lock(h);
    PutText(b + REQMEMBER_OWNER, owner, 36);
    std::memcpy(b + REQMEMBER_ADDRESS, &address, 4);
    Unlock(h);
    return h;
}

void Folder(std::set<std::string>* pMade, WORD code, const std::string& client)
{
    // The second member of insert's result is true just for a name not yet in the set, so a folder
    // is written on its client's first invoice and skipped after that.
    if (pMade->insert(client).second) {
        EXPECT_EQ(WriteAndFree(FolderBlock(code, client.c_str())), DBV_OK);
    }
}

} // namespace

void ReceivablesTest::SetUp()
{
    m_dir = InvoiceTestStart("report.pdf");
    ReceivablesFixtureReset();
    // Fixes today at 20 March 2024, so that results that depend on the date do not change with the
    // clock.
    UnitsSetToday(2024, 3, 20);
    ReportFrameStart();
    ClearBoxes();
}

// Undoes SetUp in the reverse order.
void ReceivablesTest::TearDown()
{
    ReportFrameEnd();
    UnitsSetToday(0, 0, 0);
    InvoiceTestEnd();
}

// x is measured from the paper's edge, while texts are recorded from the printable area's edge, ox
// further in. With ox 360, a column at 1440 is looked up at 1080. The match is exact, and the
// result is empty when no text starts there.
std::string At(const std::vector<DrawnText>& line, int x, int ox)
{
    for (const DrawnText& t : line)
        if (t.x == x - ox)
            return t.text;
    return "";
}

TestReceivable Unpaid(const char* number, LONG lAmount, LONG lTax, const char* invoiceDate, const char* dueDate)
{
    TestReceivable t;
    t.number = number;
    t.lAmount = lAmount;
    t.lTax = lTax;
    t.invoiceDate = invoiceDate;
    t.dueDate = dueDate;
    return t;
}

// Starts from an unpaid invoice without tax. Setting bPaid is what makes AddInvoice move it to the
// paid ones.
TestReceivable Paid(const char* number, LONG lAmount, const char* invoiceDate, const char* dueDate,
                    const char* paidDate, const char* discountDate, LONG lDiscount)
{
    TestReceivable t = Unpaid(number, lAmount, 0, invoiceDate, dueDate);
    t.bPaid = TRUE;
    t.paidDate = paidDate;
    t.discountDate = discountDate;
    t.lDiscount = lDiscount;
    return t;
}

TestPayment Pay(LONG lAmount, const char* date, const char* type, const char* number, const char* name,
                const char* expiry)
{
    TestPayment p;
    p.lAmount = lAmount;
    p.date = date;
    p.type = type;
    p.number = number;
    p.name = name;
    p.expiry = expiry;
    return p;
}

void AddClient(const std::string& name)
{
    if (g_clients.insert(name).second) {
        EXPECT_EQ(WriteAndFree(ClientBlock(name.c_str())), DBV_OK);
    }
}

// Writes the client and its unpaid folder if they are new, then the invoice, its payments, and for
// a paid invoice the move. The result is the address from the first write, also when the invoice
// has since moved.
LONG AddInvoice(const std::string& client, const TestReceivable& t, const std::vector<TestPayment>& payments)
{
    AddClient(client);
    Folder(&g_unpaidFolders, RQ_UNPAIDFOLDER, client);
    HLOCAL h = InvoiceBlock(RQ_UNPAIDINVOICE, client.c_str(), t.number.c_str(), t.lAmount);
    auto* inv = reinterpret_cast<INVOICE*>(Lock(h) + REQMEMBER_RECORD);
    inv->lTax = t.lTax;
    PutDate(inv->achInvoiceDate, t.invoiceDate);
    PutDate(inv->achDueDate, t.dueDate);
    PutDate(inv->achPaidDate, t.paidDate);
    PutDate(inv->achDiscountDate, t.discountDate);
    inv->lDiscountAmount = t.lDiscount;
    Unlock(h);
    LONG lInvoice = 0;
    // The write reports the new invoice's address, which the payments and the move below need to
    // refer to it.
    EXPECT_EQ(WriteAndFree(h, &lInvoice), DBV_OK);
    for (const TestPayment& p : payments) {
        HLOCAL hp = NewBlock(RQ_PAYMENT, sizeof(REQPAYMENT));
        auto* b = reinterpret_cast<REQPAYMENT*>(Lock(hp));
        // Copied as bytes, so it does not matter how the field is aligned inside the block.
        std::memcpy(&b->lInvoice, &lInvoice, sizeof lInvoice);
        PAYMENT rec {};
        rec.lAmount = p.lAmount;
        PutField(rec.szDate, sizeof rec.szDate, p.date);
        PutField(rec.szType, sizeof rec.szType, p.type);
        PutField(rec.szNumber, sizeof rec.szNumber, p.number);
        PutField(rec.szExpiry, sizeof rec.szExpiry, p.expiry);
        PutField(rec.szName, sizeof rec.szName, p.name);
        std::memcpy(&b->rec, &rec, sizeof rec);
        Unlock(hp);
        EXPECT_EQ(WriteAndFree(hp), DBV_OK);
    }
    // A paid invoice is entered the way an office would: first as unpaid with its payments, then
    // moved. Its paid folder is written before the move.
    if (t.bPaid) {
        Folder(&g_paidFolders, RQ_PAIDFOLDER, client);
        HLOCAL hm = MemberAt(RQ_UNPAIDINVOICE, client.c_str(), lInvoice);
        EXPECT_EQ(dbv_MoveRecord(0, hm, MOVE_UNPAIDTOPAID), DBV_OK);
        Free(hm);
    }
    return lInvoice;
}

void SetClosing(int p1, int p2, int p3, int p4, const std::string& lastClosed)
{
    HLOCAL h = NewBlock(RQ_CLOSINGSETTINGS, REQPLAIN_RECORD + sizeof(CLOSINGSETTINGS));
    auto* cs = reinterpret_cast<CLOSINGSETTINGS*>(Lock(h) + REQPLAIN_RECORD);
    const int an[4] = {p1, p2, p3, p4};
    for (int i = 0; i < 4; i++)
        cs->aPeriods[i].nDays = static_cast<SHORT>(an[i]);
    PutDate(cs->achLastClosed, lastClosed);
    Unlock(h);
    // A store may already hold closing settings. The write then reports a duplicate and the same
    // block is used to update them, which is why it is freed only at the end.
    SHORT rc = dbv_Write(h);
    if (rc == DBV_DUPLICATE)
        rc = dbv_Update(h);
    EXPECT_EQ(rc, DBV_OK);
    Free(h);
}

// Selections are made by position, so each name is first looked up in the client list and its
// index passed on. A name that is not listed fails the test and ends the function, leaving the
// names after it unselected.
void SelectClients(const std::vector<std::string>& names)
{
    HGLOBAL page = dbv_BeginSimpleList(0, 0, LT_CLIENTS);
    ASSERT_NE(page, 0);
    std::vector<std::string> keys = PageKeys(page);
    for (const std::string& name : names) {
        auto it = std::find(keys.begin(), keys.end(), name);
        ASSERT_NE(it, keys.end()) << name;
        EXPECT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, static_cast<LONG>(it - keys.begin()), LT_CLIENTS), 1);
    }
}

// An invoice is addressed by two positions: its client's folder among the paid folders, then its
// place among that folder's invoices sorted by number.
void SelectPaidInvoices(const std::string& client, const std::vector<LONG>& addresses)
{
    HGLOBAL folders = dbv_BeginList(0, LT_PAIDFOLDERS, 0, SORT_NONE);
    ASSERT_NE(folders, 0);
    std::vector<std::string> names = FolderNames(folders);
    auto it = std::find(names.begin(), names.end(), client);
    ASSERT_NE(it, names.end()) << client;
    LONG folder = static_cast<LONG>(it - names.begin());
    HGLOBAL members = dbv_BeginList(0, LT_PAIDINVOICES, folder, SORT_PAIDNUMBER);
    ASSERT_NE(members, 0);
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(members));
    for (LONG lAddress : addresses) {
        LONG pos = -1;
        for (LONG i = 0; i < static_cast<LONG>(l->nCount); i++)
            if (Level2Entry(l, i)->lAddress == lAddress)
                pos = i;
        ASSERT_GE(pos, 0);
        // The list is unlocked for the call and locked again after it. A pointer into a movable
        // block holds only while the block is locked, so l has to be fetched anew.
        GlobalUnlock(members);
        EXPECT_EQ(dbv_SetSelection(SEL_SELECTONE, static_cast<SHORT>(folder), pos, LT_PAIDINVOICES), 1);
        l = static_cast<LEVEL2LIST*>(GlobalLock(members));
    }
    GlobalUnlock(members);
}

/* ---- Laying out ------------------------------------------------------------ */

ReportOut::~ReportOut()
{
    DeletePageArray(hPages, nPages);
}

// LayOutWith returns its result by value. The source gives up its page array here, since otherwise
// both destructors would delete the same pages.
ReportOut::ReportOut(ReportOut&& o) noexcept
    : bOk(o.bOk), hPages(o.hPages), nPages(o.nPages), pages(std::move(o.pages)), ox(o.ox), h(o.h), a(o.a),
      atb(o.atb), cr(o.cr)
{
    o.hPages = 0;
    o.nPages = 0;
}

std::vector<DrawnText> ReportOut::Texts() const
{
    std::vector<DrawnText> all;
    for (const DrawnPage& p : pages)
        all.insert(all.end(), p.texts.begin(), p.texts.end());
    return all;
}

namespace {

/* The texts of a page on the line at y, left to right. */
std::vector<DrawnText> LineAt(const DrawnPage& p, int y)
{
    std::vector<DrawnText> line;
    for (const DrawnText& u : p.texts)
        if (u.y == y)
            line.push_back(u);
    std::sort(line.begin(), line.end(), [](const DrawnText& a, const DrawnText& b) { return a.x < b.x; });
    return line;
}

} // namespace

// Takes the first page holding exactly this text and returns all texts at that height, sorted by
// x, or nothing when the text is absent.
std::vector<DrawnText> ReportOut::LineOf(const std::string& s) const
{
    for (const DrawnPage& p : pages)
        if (const DrawnText* t = p.Find(s))
            return LineAt(p, t->y);
    return {};
}

// Searches pages and texts backwards, so for a label drawn on pages 1 and 3 it returns the line on
// page 3, and on one page the line drawn last.
std::vector<DrawnText> ReportOut::LastLineOf(const std::string& s) const
{
    for (auto p = pages.rbegin(); p != pages.rend(); ++p)
        for (auto t = p->texts.rbegin(); t != p->texts.rend(); ++t)
            if (t->text == s)
                return LineAt(*p, t->y);
    return {};
}

namespace {

// Records the printer's left offset and the report font's line height and average character width,
// so tests can work out expected positions from the device's own measures.
void Measure(HDC hic, ReportOut* out)
{
    PAGEMEASURE m;
    MeasurePage(hic, &m);
    out->ox = m.ptOffset.x;
    HFONT hFont = GetReportFont(hic, REPORT_FONT_17CPI, "Courier 17cpi");
    HGDIOBJ hOld = SelectObject(hic, hFont);
    TEXTMETRIC tm {};
    GetTextMetrics(hic, &tm);
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // context.
    SelectObject(hic, hOld);
    DeleteObject(hFont);
    out->h = tm.tmHeight + tm.tmExternalLeading;
    out->a = tm.tmAveCharWidth;
}

} // namespace

namespace {

/* Lays a report out on the current printer's information context. */
template <typename Layout>
ReportOut LayOutWith(Layout layout)
{
    ReportOut out;
    HDC hic = GetCurrentReportIC();
    Measure(hic, &out);
    out.bOk = layout(hic, &out);
    DeleteDC(hic);
    // The pages are read back only after a layout that succeeded; otherwise the list stays empty.
    if (out.bOk)
        out.pages = ReadPages(out.hPages, out.nPages);
    return out;
}

} // namespace

ReportOut LayAgedTrialBalance(BYTE bInclude, BOOL bItemized, const char* pszReportDate)
{
    ATBREQUEST r {};
    r.bInclude = bInclude;
    r.bItemized = bItemized;
    // Copies exactly eight characters, so the date passed in must have at least that many.
    std::memcpy(r.achReportDate, pszReportDate, 8);
    std::strcpy(r.szClientWord, "Client");
    return LayOutWith([&](HDC hic, ReportOut* out) {
        return LayoutAgedTrialBalance(hic, &r, &out->hPages, &out->nPages, &out->atb);
    });
}

ReportOut LayCashReceipts(BYTE bInclude, const char* pszFrom, const char* pszTo)
{
    CRREQUEST r {};
    r.bInclude = bInclude;
    std::memcpy(r.achFrom, pszFrom, 8);
    std::memcpy(r.achTo, pszTo, 8);
    std::strcpy(r.szClientWord, "Client");
    return LayOutWith([&](HDC hic, ReportOut* out) {
        return LayoutCashReceipts(hic, &r, &out->hPages, &out->nPages, &out->cr);
    });
}

ReportOut LayPayments()
{
    return LayOutWith([](HDC hic, ReportOut* out) { return LayoutPayments(hic, &out->hPages, &out->nPages, nullptr); });
}

// Forgets the names but deletes no records. It belongs with a store that starts empty, as
// AddClient would otherwise write existing clients again.
void ReceivablesFixtureReset()
{
    g_clients.clear();
    g_unpaidFolders.clear();
    g_paidFolders.clear();
}
