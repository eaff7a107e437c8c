/*
** cardinex-db: the command-line tool for the people who keep an office's
** data. It creates a new set of databases (init), checks them (check),
** prints their records as text (dump), and writes a first settings file
** that points the program at a database directory (install-settings).
** It reaches the databases only through the record engine.
*/
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "archive/backup.h"
#include "archive/restore.h"
#include "masters/password.h"
#include "platform/message_box.h"
#include "resources/app.h"
#include "platform/cp1252.h"
#include "platform/profile.h"
#include "store/engine/dictionary.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/records.h"
#include "tools/cardinex-db/generate.h"

// Reaches error() only as an argument for its %s, or goes straight to fputs, so its text is not
// read as a format. A new command needs a line here as well as an entry in commands, because
// nothing ties the two together.
static const char usage[] =
    "usage: cardinex-db init DIR\n"
    "       cardinex-db check DIR\n"
    "       cardinex-db dump DIR [DATABASE]\n"
    "       cardinex-db install-settings WINDIR DATADIR\n"
    "       cardinex-db generate DIR [--scale X] [--clients N] [--professionals N]\n"
    "                   [--activities N] [--forms N] [--years N] [--seed N]\n"
    "       cardinex-db backup DATADIR ARCHIVE\n"
    "       cardinex-db restore ARCHIVE DATADIR\n"
    "\n"
    "  init              create the seven empty databases in DIR, with a company\n"
    "                    profile (no password) and the new-forms folder\n"
    "  check             verify every database in DIR; exits 1 when anything is wrong\n"
    "  dump              print the records of every database, or of DATABASE\n"
    "                    (db_act, db_pro, db_cli, db_nfm, db_fm, db_prj, db_gen)\n"
    "  install-settings  write a first cardinex.ini in WINDIR naming DATADIR\n"
    "  generate          make a made-up office in DIR (new or empty): by default\n"
    "                    20,000 clients, 200 professionals, 300 activities and\n"
    "                    1,000,000 work forms over 3 years; --scale multiplies\n"
    "                    the default counts, the other options set one count\n"
    "  backup            write a backup of the databases in DATADIR into ARCHIVE\n"
    "                    (a consistent snapshot, also while the program runs)\n"
    "  restore           replace the databases in DATADIR (created when missing) by\n"
    "                    those of the backup ARCHIVE, after checking them; refused\n"
    "                    while the program has the databases open; the current\n"
    "                    password is kept\n";

/* The column layouts that a new installation starts with. */
static const struct {
    const char* key;
    const char* value;
} columnDefaults[] = {
    {"NewWipColumnProfile", "11545215015X003150123131"},
    {"WipsColumnProfile", "01545115X003012150123131"},
    {"UnpaidColumnProfile", "035234350350155350213126"},
    {"PaidColumnProfile", "135234350350155350213126"},
};

/* The longest database directory the settings hold. */
static const size_t DATABASE_PATH_MAX = 50;

// Returns 1 so that a command can write "return error(...)" and hand main its exit status in one
// step. fmt is a real format and must stay a literal with at most two %s; directory names and
// other outside text go in through a and b. A message with fewer %s leaves the spare arguments
// unread.
static int error(const char* fmt, const char* a = "", const char* b = "")
{
    std::fprintf(stderr, "cardinex-db: ");
    std::fprintf(stderr, fmt, a, b);
    std::fputc('\n', stderr);
    return 1;
}

// Gives the closing words of an error line. A status without a case here, ENGINE_S_OKAY included,
// comes out as an unexpected error, so callers ask only after they have seen a status other than
// okay.
static const char* statusText(SHORT status)
{
    switch (status) {
    case ENGINE_S_EXISTS: return "a database file is there already";
    case ENGINE_S_BADDATABASE: return "missing, damaged or not a database of this program";
    case ENGINE_S_DISKFULL: return "the disk is full";
    case ENGINE_S_WRITEERROR: return "the file cannot be written";
    case ENGINE_S_PATHTOOLONG: return "the directory name is too long";
    case ENGINE_S_BUSY: return "another program is writing to the databases; try again when it has finished";
    default: return "unexpected database error";
    }
}

/* ---- Printing ---- */

/* Prints len bytes of Windows-1252 text up to the first zero, as UTF-8. */
static void putText(const BYTE* p, int len)
{
    for (int i = 0; i < len && p[i]; i++) {
        unsigned cp = Cp1252ToUnicode(p[i]);
        // Control characters are written as an escape such as \x0A, so that a text field stays on
        // its one line. The rest is encoded by hand in one, two or three bytes: 0xE9 (U+00E9)
        // gives C3 A9, and 0x80, the euro sign U+20AC, gives E2 82 AC.
        if (cp < 0x20 || cp == 0x7F)
            std::printf("\\x%02X", p[i]);
        else if (cp < 0x80)
            std::putchar((int)cp);
        else if (cp < 0x800)
            std::printf("%c%c", 0xC0 | (cp >> 6), 0x80 | (cp & 0x3F));
        else
            std::printf("%c%c%c", 0xE0 | (cp >> 12), 0x80 | ((cp >> 6) & 0x3F), 0x80 | (cp & 0x3F));
    }
}

// An empty range counts as zero. The dump uses this to leave out blank byte fields and to tell an
// empty secret from one that is set.
static bool allZero(const BYTE* p, int len)
{
    for (int i = 0; i < len; i++)
        if (p[i])
            return false;
    return true;
}

// data is a whole record as the engine returned it, and the dictionary's offset finds the field in
// it. Numbers are copied out with memcpy because the offset need not be aligned for a LONG or a
// double.
static void printField(const FIELDDEF* f, const BYTE* data)
{
    const BYTE* p = data + f->offset;
    std::printf("    %s: ", f->pszName);
    switch (f->eKind) {
    case FK_TEXT:
    case FK_CHARS:
        std::putchar('"');
        putText(p, f->length);
        std::putchar('"');
        break;
    case FK_CHAR:
        // A printable byte appears in quotes and any other as a bare number, so the character '0'
        // and the value 0 stay apart.
        if (*p >= 0x20 && *p < 0x7F)
            std::printf("'%c'", *p);
        else
            std::printf("%u", *p);
        break;
    case FK_BYTE:
        std::printf("%u", *p);
        break;
    case FK_SHORT: {
        SHORT v;
        std::memcpy(&v, p, sizeof v);
        std::printf("%d", v);
        break;
    }
    case FK_LONG: {
        LONG v;
        std::memcpy(&v, p, sizeof v);
        std::printf("%ld", (long)v);
        break;
    }
    case FK_DOUBLE: {
        double v;
        std::memcpy(&v, p, sizeof v);
        std::printf("%.2f", v);
        break;
    }
    // Tells only whether some byte is set; the content of the field stays out of the dump.
    case FK_SECRET:
        std::printf(allZero(p, f->length) ? "(empty)" : "(not shown)");
        break;
    case FK_BYTES:
    case FK_COMPOUND:
        for (int i = 0; i < f->length; i++)
            std::printf("%02X", p[i]);
        break;
    }
    std::putchar('\n');
}

/* Prints the records of one open database, type by type in creation order. */
static int dumpDatabase(TASK* task, const DBDEF* def)
{
    std::printf("%s\n", def->pszName);
    // The walk rests on the engine's current record: the first and next calls move it, and the
    // address and read calls work on it. Any status but okay ends the walk of one type, and the
    // next type starts afresh.
    for (int r = 0; r < def->nRecords; r++) {
        const RECORDDEF* rec = &def->aRecords[r];
        for (SHORT s = EngineFirstOfType(rec->lType, task, 0); s == ENGINE_S_OKAY;
             s = EngineNextOfType(rec->lType, task, 0)) {
            // The read is given no size, so this buffer must be able to hold the largest record of
            // every database. A longer record layout needs a longer buffer here.
            BYTE data[1024];
            LONG addr = 0;
            EngineGetAddress(&addr, task, 0);
            if (EngineReadRecord(data, task, 0) != ENGINE_S_OKAY)
                return error("%s: a record cannot be read", def->pszName);
            std::printf("  %s %ld", rec->pszName, (long)addr);
            for (int i = 0; i < def->nSets; i++) {
                const SETDEF* set = &def->aSets[i];
                // A set is named only when the dictionary lets this record type be a member and
                // the record really has an owner in it; otherwise the line simply leaves the set
                // out.
                if (!DictSetAdmits(set, rec->lType) || EngineFindOwner(set->lSet, task, 0) != ENGINE_S_OKAY)
                    continue;
                LONG owner = 0;
                EngineGetAddress(&owner, task, 0);
                std::printf(", in %s of %ld", set->pszName, (long)owner);
                // Finding the owner made the owner the current record. Without this step back, the
                // next set would be looked up from the owner and EngineNextOfType would go on from
                // the wrong place.
                EngineSetAddress(addr, task, 0);
            }
            std::putchar('\n');
            for (int i = 0; i < rec->nFields; i++) {
                const FIELDDEF* f = &rec->aFields[i];
                if (f->eKind == FK_COMPOUND || (f->eKind == FK_BYTES && allZero(data + f->offset, f->length)))
                    continue;
                printField(f, data);
            }
        }
    }
    return 0;
}

/* ---- Commands ---- */

static int cmdInit(int argc, char** argv)
{
    if (argc != 1)
        return error("init takes one directory\n%s", usage);
    const char* dir = argv[0];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return error("cannot create the directory %s: %s", dir, ec.message().c_str());
    // The directory may exist already, but the engine's refusal, for instance because a database
    // file is there, ends the command before anything is opened.
    SHORT status = EngineCreateDatabases(dir);
    if (status != ENGINE_S_OKAY)
        return error("cannot create the databases in %s: %s", dir, statusText(status));

    TASK task{};
    EngineBeginTask(&task);
    EngineSetGlobalPath(dir, &task);
    COMPANYPROFILE profile;
    // Zeroed first, so that each field which PasswordInitProfile does not set is stored as zero
    // and not as leftover stack bytes.
    std::memset(&profile, 0, sizeof profile);
    PasswordInitProfile(&profile);
    FOLDER folder;
    std::memset(&folder, 0, sizeof folder);
    std::strcpy(folder.szName, NEWFORM_FOLDER);
    // Each step runs only while status is okay, so the first failure is the one reported. The last
    // argument of EngineCreateRecord follows the order of opening: 0 for DB_GEN, 1 for DB_NFM.
    // Swapping the two openings means swapping those numbers.
    status = EngineOpenFirst(DB_GEN, "o", &task);
    if (status == ENGINE_S_OKAY)
        status = EngineCreateRecord(RT_COMPANYPROFILE, &profile, &task, 0);
    if (status == ENGINE_S_OKAY)
        status = EngineOpenMore(DB_NFM, &task);
    if (status == ENGINE_S_OKAY)
        status = EngineCreateRecord(RT_NEWFORMFOLDER, &folder, &task, 1);
    // Ends the task on success and failure alike. After a failure the new database files are left
    // in the directory.
    EngineEndTask(&task);
    if (status != ENGINE_S_OKAY)
        return error("cannot write the first records in %s: %s", dir, statusText(status));
    std::printf("created the databases in %s\n", dir);
    return 0;
}

static void printProblem(void*, const char* database, const char* text)
{
    std::printf("%s: %s\n", database, text);
}

// The exit status tells the outcomes apart for a script: 0 when no problem was found, 1 for
// problems or a wrong call, 2 when the databases could not be opened and nothing can be said about
// them.
static int cmdCheck(int argc, char** argv)
{
    if (argc != 1)
        return error("check takes one directory\n%s", usage);
    int n = EngineCheckDirectory(argv[0], printProblem, nullptr);
    if (n == ENGINE_CHECK_CANNOTOPEN) {
        std::printf("%s: not checked\n", argv[0]);
        return 2;
    }
    if (n == 0) {
        std::printf("%s: all %d databases are sound\n", argv[0], DATABASE_COUNT);
        return 0;
    }
    std::printf("%s: %d problem%s found\n", argv[0], n, n == 1 ? "" : "s");
    return 1;
}

static int cmdDump(int argc, char** argv)
{
    if (argc < 1 || argc > 2)
        return error("dump takes a directory and at most one database\n%s", usage);
    // The name is checked before anything is opened. Without this, a misspelt name would match no
    // database in the loop and the command would print nothing and still succeed.
    if (argc == 2 && !DictDatabase(argv[1]))
        return error("%s is not a database (db_act, db_pro, db_cli, db_nfm, db_fm, db_prj, db_gen)", argv[1]);
    int rc = 0;
    for (int d = 0; d < nDatabaseDefs; d++) {
        const DBDEF* def = &aDatabaseDefs[d];
        if (argc == 2 && std::strcmp(def->pszName, argv[1]) != 0)
            continue;
        // Every database gets a task of its own, which is why the record calls in dumpDatabase can
        // use 0 as the database number. A database that fails sets rc to 1 but does not keep the
        // later ones from being printed.
        TASK task{};
        EngineBeginTask(&task);
        EngineSetGlobalPath(argv[0], &task);
        SHORT status = EngineOpenFirst(def->pszName, "o", &task);
        if (status != ENGINE_S_OKAY)
            rc = error("%s: %s", def->pszName, statusText(status));
        else
            rc |= dumpDatabase(&task, def);
        EngineEndTask(&task);
    }
    return rc;
}

static int cmdInstallSettings(int argc, char** argv)
{
    if (argc != 2)
        return error("install-settings takes the settings directory and the database directory\n%s", usage);
    std::error_code ec;
    std::filesystem::create_directories(argv[0], ec);
    if (ec)
        return error("cannot create the directory %s: %s", argv[0], ec.message().c_str());
    std::string ini = std::string(argv[0]) + "/cardinex.ini";
    char probe[8];
    // With no section and no key given, the call lists the section names, so any result above 0
    // means that the file has settings. Eight bytes are enough because only the length matters. A
    // file without any section is treated as absent.
    if (GetPrivateProfileString(nullptr, nullptr, "", probe, sizeof probe, ini.c_str()) > 0)
        return error("%s exists already; it is left as it is", ini.c_str());
    // Only a warning: the path is still written in full. The limit of 50 counts the closing zero,
    // so 49 characters pass silently and 50 bring the message.
    if (std::strlen(argv[1]) >= DATABASE_PATH_MAX)
        std::fprintf(stderr, "cardinex-db: warning: %s is longer than the %zu characters the program reads\n",
                     argv[1], DATABASE_PATH_MAX - 1);
    bool bOk = WritePrivateProfileString("Database", "Path", argv[1], ini.c_str());
    for (const auto& c : columnDefaults)
        bOk = bOk && WritePrivateProfileString("ColumnDefaults", c.key, c.value, ini.c_str());
    if (!bOk)
        return error("cannot write %s", ini.c_str());
    std::printf("wrote %s\n", ini.c_str());
    return 0;
}

/* The archive's and the backup's messages, as lines of the tool; a prompt
** for another disk cannot be answered here. */
static int answerMessage(void*, int kind, UINT, HWND, LPCSTR text, LPCSTR, UINT)
{
    // Makes one line of a message laid out for a box: a line break becomes a space, and a space
    // after a space or a break is dropped, so "full.\n  Retry" prints as "full. Retry".
    std::string s;
    for (const char* p = text; *p; ++p)
        if (!(*p == ' ' && !s.empty() && s.back() == ' '))
            s += *p == '\n' ? ' ' : *p;
    std::fprintf(stderr, "cardinex-db: %s\n", s.c_str());
    // An error is acknowledged; every other kind of message is answered with cancel, so that a run
    // without a user gives up instead of waiting.
    return kind == ARCMSG_ERROR ? IDOK : IDCANCEL;
}

static int cmdBackup(int argc, char** argv)
{
    if (argc != 2)
        return error("backup takes the database directory and the archive\n%s", usage);
    CxRegisterAppResources();
    BACKUPOPTIONS o {};
    o.archive.pfnMessage = answerMessage;
    // The command adds no reason of its own when this fails; what there is to say comes through
    // answerMessage. The 0 stands for no parent window.
    int rc = BackupOffice(0, argv[0], argv[1], &o);
    if (rc != BACKUP_DONE)
        return 1;
    std::printf("backed up %s into %s\n", argv[0], argv[1]);
    return 0;
}

static int cmdRestore(int argc, char** argv)
{
    if (argc != 2)
        return error("restore takes the archive and the database directory\n%s", usage);
    CxRegisterAppResources();
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    if (ec)
        return error("cannot create the directory %s: %s", argv[1], ec.message().c_str());
    BACKUPOPTIONS o {};
    o.archive.pfnMessage = answerMessage;
    int rc = RestoreOffice(0, argv[0], argv[1], &o);
    // A busy office has its own exit status, 3, so that a script can try again later, while other
    // failures give 1.
    if (rc == BACKUP_BUSY)
        return 3;
    if (rc != BACKUP_DONE)
        return 1;
    std::printf("restored %s from %s\n", argv[1], argv[0]);
    return 0;
}

static const struct {
    const char* name;
    // Receives only the arguments after the command's name, so argv[0] is the first of them, and
    // returns the exit status of the tool.
    int (*run)(int argc, char** argv);
} commands[] = {
    {"init", cmdInit},
    {"check", cmdCheck},
    {"dump", cmdDump},
    {"install-settings", cmdInstallSettings},
    {"generate", GenerateCommand},
    {"backup", cmdBackup},
    {"restore", cmdRestore},
};

// A missing or unknown command prints the usage and exits with 2; otherwise the status is whatever
// the command returns.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    for (const auto& c : commands)
        if (std::strcmp(argv[1], c.name) == 0)
            return c.run(argc - 2, argv + 2);
    error("unknown command %s", argv[1]);
    std::fputs(usage, stderr);
    return 2;
}
