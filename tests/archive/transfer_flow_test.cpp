/*
** Export and import over real databases: every kind written and read back,
** the file left as it was when an export fails, the records an export
** cannot carry, and the checks, questions and messages of an import.
*/
#include "archive/export.h"
#include "archive/import.h"
#include "archive/transfer_records.h"
#include "masters/generic.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/keylist.h"
#include "store/records.h"
#include "tests/masters/records_fixture.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace rectest;

namespace {

namespace fs = std::filesystem;

// Adds to the records fixture a directory for transfer files that lies outside the databases, so
// the files outlive FreshOffice and can be imported into the emptied office.
class TransferFlow : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        dir = scratch::freshDirectory();
    }
    std::string File(const char* name) const { return dir + "/" + name; }
    /* Empties the office: a fresh set of databases. */
    void FreshOffice()
    {
        // The run is ended first, so that no database is in use while its files are removed.
        dbnEndRun();
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(EngineCreateDatabases(DataDir().c_str()), 0);
        // The new databases are given the folder under which new forms are filed.
        ASSERT_EQ(WriteAndFree(FolderBlock(RQ_NEWFORMFOLDER, NEWFORM_FOLDER)), DBV_OK);
    }
    std::string dir;
};

/* A client with its fields set. */
HLOCAL FullClient(const char* name, LONG rate)
{
    HLOCAL h = ClientBlock(name);
    // The record lies REQPLAIN_RECORD bytes into the block, behind the request code.
    auto* c = reinterpret_cast<CLIENT*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD);
    c->lRate = rate;
    // The comma checks that the reader splits fields at the quotes and not at each comma.
    std::strcpy(c->szNotes, "notes, with a comma");
    std::strcpy(c->szCity, "Springfield");
    c->nUnpaidFolderColour = 3;
    // The amount is a whole number because the format writes amounts without a fraction; 1250.5
    // would not come back byte for byte.
    c->dClosedPayments = 1250;
    LocalUnlock(h);
    // The block is returned unlocked and belongs to the caller, who hands it to WriteAndFree.
    return h;
}

/* Writes a comment onto a project of the owner, through the store. */
void CommentProject(const char* owner, const char* project, const char* text)
{
    HLOCAL h = LocalAlloc(LHND, sizeof(REQPROJECT));
    auto* p = static_cast<REQPROJECT*>(LocalLock(h));
    // The project is looked up by owner and name. Reading it first means that the update below
    // changes the comment and keeps the other fields.
    p->h.nCode = RQ_FINDPROJECT;
    std::strcpy(p->h.szOwner, owner);
    std::strcpy(p->rec.szName, project);
    p->h.hComment = -1;
    // The block is unlocked around each store call and locked again afterwards. It is movable
    // memory, so the pointer from before the call must not be used again.
    LocalUnlock(h);
    ASSERT_EQ(dbv_Read(h), DBV_OK);
    HLOCAL hc = LocalAlloc(LHND, COMMENT_BUFFER);
    std::strcpy(static_cast<char*>(LocalLock(hc)), text);
    LocalUnlock(hc);
    p = static_cast<REQPROJECT*>(LocalLock(h));
    // The same block turns from a search into a project record, as the update needs the record's
    // own code.
    p->h.nCode = RQ_PROJECT;
    // The handle is narrowed to the SHORT that the block has for it.
    p->h.hComment = static_cast<SHORT>(hc);
    LocalUnlock(h);
    ASSERT_EQ(dbv_Update(h), DBV_OK);
    // The comment is freed only after the update, which reads the text through the handle in the
    // block.
    LocalFree(hc);
    LocalFree(h);
}

// Tells three cases apart: "(none)" when the project is not found, an empty string when it has no
// comment, and otherwise the text.
std::string ProjectComment(const char* owner, const char* project)
{
    HLOCAL h = LocalAlloc(LHND, sizeof(REQPROJECT));
    auto* p = static_cast<REQPROJECT*>(LocalLock(h));
    p->h.nCode = RQ_FINDPROJECT;
    std::strcpy(p->h.szOwner, owner);
    std::strcpy(p->rec.szName, project);
    LocalUnlock(h);
    std::string text = "(none)";
    if (dbv_Read(h) == DBV_OK) {
        p = static_cast<REQPROJECT*>(LocalLock(h));
        HLOCAL hc = static_cast<HLOCAL>(p->h.hComment);
        // The text is copied into the string while the comment is locked, since the block is freed
        // just below.
        text = hc ? static_cast<const char*>(LocalLock(hc)) : "";
        if (hc) {
            LocalUnlock(hc);
            // The comment block that came with the read belongs to the caller and has to be freed
            // apart from the request block.
            LocalFree(hc);
        }
        LocalUnlock(h);
    }
    LocalFree(h);
    return text;
}

TEST_F(TransferFlow, EveryKindComesBackFromItsFile)
{
    // An apostrophe, a comma and an ampersand in the name must all pass through the quoted field
    // unchanged.
    ASSERT_EQ(WriteAndFree(FullClient("O'Brien, Smith & Co", 15000)), DBV_OK);
    ASSERT_EQ(WriteAndFree(FullClient("Acme", 9000)), DBV_OK);
    AddProject("Acme", "Audit");
    AddProject("Acme", "Tax return");
    CommentProject("Acme", "Audit", "Year end\r\nsecond line");
    ASSERT_EQ(WriteAndFree(ProfessionalBlock("Smith", "Jane")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ActivityBlock("Research")), DBV_OK);
    // The record is read back from the store before the export, so that both sides of the later
    // comparison come from the same kind of read.
    CLIENT before {};
    ASSERT_TRUE(ReadClient("O'Brien, Smith & Co", &before));

    struct Kind {
        int kind;
        const char* file;
    } kinds[] = {{TRANSFER_CLIENTS, "CLIENT.ASC"}, {TRANSFER_PROFESSIONALS, "PROFESS.ASC"},
                 {TRANSFER_ACTIVITIES, "ACTIVITY.ASC"}};
    for (const Kind& k : kinds) {
        ASSERT_EQ(Exported(0, 0, File(k.file).c_str(), k.kind, TRUE), 1) << k.file;
        struct stat st {};
        ASSERT_EQ(stat(File(k.file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "office data are the user's alone";
    }
    // One file for each of the three kinds; a fourth entry would be a temporary file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3) << "no temporary file left";
    std::string clients = scratch::readFile(File("CLIENT.ASC"));
    // Acme was written second and comes out first, so the export follows the order of names. The
    // twelve characters end with the quote that opens the notes.
    EXPECT_EQ(clients.substr(0, 12), "\"C\",\"Acme\",\"");
    // The projects follow their own client and precede the next one. A comment keeps its line
    // break inside the quotes, so one record can span two lines of the file, and a missing comment
    // is an empty pair of quotes.
    EXPECT_NE(clients.find("\r\n\"P\",\"Acme\",\"Audit\",\"Year end\r\nsecond line\"\r\n\"P\",\"Acme\",\"Tax return\",\"\"\r\n"
                           "\"C\",\"O'Brien, Smith & Co\""),
              std::string::npos)
        << clients;

    // From here on, whatever is found in the store can only have come from the files.
    FreshOffice();
    for (const Kind& k : kinds)
        EXPECT_EQ(Imported(0, File(k.file).c_str(), k.kind, TRUE), 1) << k.file;
    EXPECT_TRUE(TakeBoxTexts().empty());
    EXPECT_EQ(ClientNames(), (std::vector<std::string>{"Acme", "O'Brien, Smith & Co"}));
    CLIENT after {};
    ASSERT_TRUE(ReadClient("O'Brien, Smith & Co", &after));
    // The whole record is compared, which also covers the fields not named here and the bytes
    // behind the end of each string.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(ProjectsOf("Acme"), (std::vector<std::string>{"Audit", "Tax return"}));
    EXPECT_EQ(ProjectComment("Acme", "Audit"), "Year end\r\nsecond line");
    EXPECT_TRUE(ReadProfessional("Smith", "Jane"));
    EXPECT_TRUE(ReadActivity("Research"));
}

TEST_F(TransferFlow, ARecordTheFormatCannotCarryIsLeftOutAndNamed)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    HLOCAL h = ClientBlock("Zenith");
    // A double quote inside a field would end it early for the reader, so the writer refuses the
    // record.
    std::strcpy(reinterpret_cast<CLIENT*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD)->szNotes, "the \"big\" one");
    LocalUnlock(h);
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
    // Leaving a record out does not fail the export: the result is still 1, and the box tells the
    // user which record is missing and why.
    ASSERT_EQ(Exported(0, 0, File("C.ASC").c_str(), TRANSFER_CLIENTS, TRUE), 1);
    std::vector<std::string> boxes = TakeBoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("double quote"), std::string::npos);
    EXPECT_NE(boxes[0].find("Zenith"), std::string::npos);
    std::string text = scratch::readFile(File("C.ASC"));
    EXPECT_NE(text.find("Acme"), std::string::npos);
    EXPECT_EQ(text.find("Zenith"), std::string::npos);
}

/* A full disk: the old file stays as it was and no partial file is left. */
TEST_F(TransferFlow, AFailedExportLeavesTheOldFile)
{
    char name[40];
    // The thousand writes are held together as one bulk, which has to end well before the export
    // can read them.
    ASSERT_TRUE(dbv_BeginBulk(0));
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(name, sizeof name, "Client %04d with a long name", i);
        ASSERT_EQ(WriteAndFree(FullClient(name, i)), DBV_OK);
    }
    ASSERT_EQ(dbv_EndBulk(1), DBV_OK);
    scratch::writeFile(File("CLIENT.ASC"), "the old export");
    // A write past the file size limit raises SIGXFSZ, which by default kills the process. With
    // the signal ignored the write fails with an error, just as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without privileges.
    rlimit small = old;
    /* Above what the database's shared-memory file takes, below the export. */
    small.rlim_cur = 96 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int rc = Exported(0, 0, File("CLIENT.ASC").c_str(), TRANSFER_CLIENTS, TRUE);
    // The limit is lifted before the first check, so that neither a failed check nor a later test
    // runs under it.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{"Error writing to file."});
    EXPECT_EQ(scratch::readFile(File("CLIENT.ASC")), "the old export");
    // The old export is the only file left; the unfinished one has been removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

/* The checks of an import, the questions and the messages, line by line. */
TEST_F(TransferFlow, ImportChecksNamesAndAsksBeforeOverwriting)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ProfessionalBlock("Smith", "Jane")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ActivityBlock("Research")), DBV_OK);
    AddProject("Acme", "Audit");
    // The text starts with the quote that closes the activity name, so each case stops inside that
    // field: "Research" followed by this gives the name, 5, 0, two dates and an empty comment.
    const std::string form = "\",5,0,\"20240101\",\"20240102\",\"\"\r\n";
    // The cases share one office and run in order, and later ones see what earlier ones stored.
    // The case that misses Golf must come before the one that imports it as an activity.
    struct Case {
        const char* what;
        int kind;
        std::string text;
        int answer;   /* to the first box, 0 for the default answers */
        int result;
        std::vector<std::string> boxes;
    } cases[] = {
        {"forms whose names exist", TRANSFER_NEWFORMS,
         "\"E\",\"acme\",\"Audit\",\"Smith\",\"Otto\",\"Research" + form, 0, 1, {}},
        {"an activity that is missing: OK goes on", TRANSFER_NEWFORMS,
         "\"E\",\"Acme\",\"\",\"\",\"\",\"Golf" + form + "\"E\",\"Acme\",\"\",\"\",\"\",\"" + form, IDOK, 1,
         {"Golf not found. Form rejected."}},
        {"a project of another client: Cancel stops", TRANSFER_NEWFORMS,
         "\"E\",\"Acme\",\"Tax\",\"\",\"\",\"" + form + "\"E\",\"Acme\",\"\",\"\",\"\",\"" + form, IDCANCEL, 0,
         {"Tax not found. Form rejected."}},
        {"a professional's last name", TRANSFER_NEWFORMS, "\"E\",\"Acme\",\"\",\"Jones\",\"Al\",\"" + form, 0, 1,
         {"Jones, Al not found. Form rejected."}},
        {"a project of a client that is missing", TRANSFER_CLIENTS, "\"P\",\"Nobody\",\"Audit\",\"\"\r\n", 0, 1,
         {"Nobody not found. Project missing."}},
        {"a project that exists: No keeps it", TRANSFER_CLIENTS, "\"P\",\"ACME\",\"audit\",\"new comment\"\r\n",
         IDNO, 1, {"Overwrite audit of Acme?"}},
        {"a professional that exists: Cancel stops", TRANSFER_PROFESSIONALS,
         "\"Smith\",\"Jane\",\"new\",1,2,3,4,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n", IDCANCEL, 0,
         {"Overwrite Smith, Jane?"}},
        {"a format error ends the import once", TRANSFER_ACTIVITIES,
         "\"Golf\",\"\",1,2,3,4,5\r\n\"Bowls\",\"\",x,2,3,4,5\r\n\"Chess\",\"\",1,2,3,4,5\r\n", 0, 1,
         {"Invalid format in import record."}},
        {"a client name that starts with a sign", TRANSFER_CLIENTS,
         "\"C\",\"#1\",\"\",0,0,0,0,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",0,0,0,0,0,0,0,0,"
         "0,0,0,0,0,0,0\r\n",
         {}, 1, {"Invalid character in Client"}},
        {"bytes that are not text", TRANSFER_CLIENTS, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0, 1,
         {"Invalid format in import record."}},
        {"an empty file", TRANSFER_ACTIVITIES, "", 0, 0, {}},
    };
    // The result tells whether the import was carried through, not whether each line was good. A
    // rejected form or a format error still gives 1, while Cancel and an empty file give 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scratch::writeFile(File("IN.ASC"), c.text);
        // Zero arms no answer, so the boxes of such a case get the default one.
        if (c.answer)
            AnswerBoxes({c.answer});
        else
            AnswerBoxes({});
        EXPECT_EQ(Imported(0, File("IN.ASC").c_str(), c.kind, TRUE), c.result);
        // The full list is compared, so a box too many fails as well. The damaged activity file
        // shows one message although another line follows the bad one.
        EXPECT_EQ(TakeBoxTexts(), c.boxes);
    }
    /* What the lines left: the forms that passed, the project unchanged,
    ** the professional unchanged, the activity before the damaged line. */
    EXPECT_EQ(ProjectComment("Acme", "Audit"), "");
    PROFESSIONAL pro {};
    ASSERT_TRUE(ReadProfessional("Smith", "Jane", &pro));
    // The line carried "new" as notes, so empty notes show that Cancel came before the record was
    // written.
    EXPECT_STREQ(pro.szNotes, "");
    // Lines are stored as they are read: Golf, ahead of the damaged line, stays, and Chess, behind
    // it, is never reached.
    EXPECT_TRUE(ReadActivity("Golf"));
    EXPECT_FALSE(ReadActivity("Chess"));
    // The folder list is begun before the list of forms, which is the level below it.
    HGLOBAL hFolder = dbv_BeginList(0, LT_NEWFORMFOLDER, 0, SORT_NONE);
    ASSERT_NE(hFolder, 0);
    HGLOBAL hForms = dbv_BeginList(0, LT_NEWFORMS, 0, SORT_NONE);
    ASSERT_NE(hForms, 0);
    // The first case stores one form. The second rejects the Golf form, goes on after OK and
    // stores the next. The third is cancelled before its good form, and the fourth has only a
    // rejected one.
    EXPECT_EQ(static_cast<LEVEL2LIST*>(GlobalLock(hForms))->nCount, 2u) << "the forms of the first two cases";
    GlobalUnlock(hForms);
}

TEST_F(TransferFlow, PromptingOffOverwritesAndAHugeFileStopsOnce)
{
    ASSERT_EQ(WriteAndFree(ProfessionalBlock("Smith", "Jane")), DBV_OK);
    scratch::writeFile(File("P.ASC"), "\"Smith\",\"Jane\",\"updated\",1,2,3,4,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    // The last argument turns the question off: the existing professional is replaced and no box
    // appears.
    EXPECT_EQ(Imported(0, File("P.ASC").c_str(), TRANSFER_PROFESSIONALS, FALSE), 1);
    EXPECT_TRUE(TakeBoxTexts().empty());
    PROFESSIONAL pro {};
    ASSERT_TRUE(ReadProfessional("Smith", "Jane", &pro));
    EXPECT_STREQ(pro.szNotes, "updated");

    /* Thirty megabytes on one line. */
    scratch::writeFile(File("HUGE.ASC"), "\"Golf\",\"" + std::string(30 * 1024 * 1024, 'g') + "\"\r\n");
    EXPECT_EQ(Imported(0, File("HUGE.ASC").c_str(), TRANSFER_ACTIVITIES, TRUE), 1);
    // One message for the whole file shows that the import stopped at the oversized field and did
    // not go on to report the rest of it.
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{"Invalid format in import record."});
    EXPECT_FALSE(ReadActivity("Golf"));
}

/* The forms of the New Form window and of the Work Forms drawer come back
** as new forms, with their comments and without dates where they had none. */
TEST_F(TransferFlow, FormsOfBothWindowsComeBackAsNewForms)
{
    // The client, the professional and the activity must exist, because the import rejects a form
    // that names one it cannot find.
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ProfessionalBlock("Smith", "Jane")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ActivityBlock("Research")), DBV_OK);
    ASSERT_EQ(WriteNewForm("Acme", "Smith", "Jane", "Research"), DBV_OK);
    // The drawer's folder for Acme has to be there before a form can be filed under it.
    ASSERT_EQ(WriteAndFree(FolderBlock(RQ_WIPFOLDER, "Acme")), DBV_OK);
    HLOCAL h = LocalAlloc(LHND, sizeof(REQEXPENSEFORM));
    auto* p = static_cast<REQEXPENSEFORM*>(LocalLock(h));
    p->h.nCode = RQ_WIPEXPENSEFORM;
    // The owner names the folder the form lies in, while the client below is a field of the form
    // itself. The export writes the latter.
    std::strcpy(p->h.szOwner, "Acme");
    std::strcpy(p->rec.c.szClient, "Acme");
    p->rec.lAmount = 4250;
    HLOCAL hc = LocalAlloc(LHND, COMMENT_BUFFER);
    std::strcpy(static_cast<char*>(LocalLock(hc)), "taxi, both ways");
    LocalUnlock(hc);
    p->h.hComment = static_cast<SHORT>(hc);
    LocalUnlock(h);
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
    // WriteAndFree frees the request block only; the comment is a block of its own.
    LocalFree(hc);

    ASSERT_EQ(Exported(0, 0, File("NEW.ASC").c_str(), TRANSFER_NEWFORMS, TRUE), 1);
    ASSERT_EQ(Exported(0, 0, File("WIP.ASC").c_str(), TRANSFER_WORKFORMS, TRUE), 1);
    // Dates that were never set are written as eight zero bytes between quotes. The string is put
    // together with explicit counts because a plain literal would end at the first zero.
    EXPECT_EQ(scratch::readFile(File("WIP.ASC")),
              std::string("\"E\",\"Acme\",\"\",\"\",\"\",\"\",4250,0,\"") + std::string(8, '\0') + "\",\"" +
                  std::string(8, '\0') + "\",\"taxi, both ways\"\r\n");
    // The forty characters reach up to the comma after the activity, so the amounts and dates are
    // not compared here.
    EXPECT_EQ(scratch::readFile(File("NEW.ASC")).substr(0, 40), "\"T\",\"Acme\",\"\",\"Smith\",\"Jane\",\"Research\",");
    // Work forms are read with the kind for new forms, as both are written as the same sort of
    // line.
    EXPECT_EQ(Imported(0, File("WIP.ASC").c_str(), TRANSFER_NEWFORMS, TRUE), 1);
    EXPECT_EQ(Imported(0, File("NEW.ASC").c_str(), TRANSFER_NEWFORMS, TRUE), 1);
    EXPECT_TRUE(TakeBoxTexts().empty());
    ASSERT_NE(dbv_BeginList(0, LT_NEWFORMFOLDER, 0, SORT_NONE), 0);
    HGLOBAL hForms = dbv_BeginList(0, LT_NEWFORMS, 0, SORT_NONE);
    ASSERT_NE(hForms, 0);
    // The form written at the start is still there and each file adds one; importing NEW.ASC adds
    // a second copy and does not replace the first.
    EXPECT_EQ(static_cast<LEVEL2LIST*>(GlobalLock(hForms))->nCount, 3u);
    GlobalUnlock(hForms);
}

} // namespace
