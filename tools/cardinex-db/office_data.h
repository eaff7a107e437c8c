/*
** The made-up contents of a generated office: a small random generator that
** gives the same numbers on every machine for a seed, and the names, texts
** and amounts of clients, professionals, activities, projects and work forms.
**
** Everything here is pure: no database, no globals. Texts are Windows-1252
** (accented letters as single bytes), zero-terminated and cut to the width
** given, as the records hold them.
*/
#pragma once

#include <cstddef>
#include <cstdint>

/* splitmix64: a fixed sequence for a seed, whatever the platform. */
struct OfficeRandom {
    uint64_t state;

    explicit OfficeRandom(uint64_t seed) : state(seed) {}
    uint64_t Next();
    /* 0 .. n-1 (0 when n <= 0). */
    long Below(long n);
    /* lo .. hi inclusive. */
    long Between(long lo, long hi) { return lo + Below(hi - lo + 1); }
    /* true in `percent` cases out of 100. */
    bool Chance(int percent) { return Below(100) < percent; }
    /* 0 <= x < 1. */
    double Unit();
};

/* An independent generator for item `index` of stream `stream` of a seed, so
** that one client's contents do not depend on how many numbers the clients
** before it drew. */
OfficeRandom OfficeStream(uint64_t seed, uint64_t stream, uint64_t index);

/* Copies text into out[width], cut to width-1 bytes and zero-filled. */
void OfficeCopyText(char* out, size_t width, const char* text);

/* The name of client `index` (width 36). Distinct for distinct indexes,
** also without regard to letter case, and spread over the alphabet so that
** neighbouring indexes do not sort together. */
void OfficeClientName(long index, char* out);

/* The last name (width 21) and first name (width 15) of professional
** `index`; the pair is distinct for distinct indexes. */
void OfficeProfessionalName(long index, char* last, char* first);

/* What an activity is mostly billed as. */
enum OFFICEKIND { OFFICE_TIME, OFFICE_EXPENSE, OFFICE_FIXED };

/* The kind of activity `index`: seven in ten are billed by the hour, two in
** ten are expenses, one in ten a fixed charge; the first three are one of
** each. */
OFFICEKIND OfficeActivityKind(long index);
/* The name of activity `index` (width 36), distinct for distinct indexes. */
void OfficeActivityName(long index, char* out);

/* The name of project `which` (0, 1, ...) of a client whose work starts in
** `firstYear` (width 36); distinct for distinct `which`. */
void OfficeProjectName(long which, int firstYear, char* out);

/* A comment of a work form of the given kind about the activity, at most
** cap-1 characters (cap <= 480): one to four lines of 80 characters. */
void OfficeFormComment(OfficeRandom& r, OFFICEKIND kind, const char* activity, char* out, size_t cap);
/* A project's comment, at most cap-1 characters. */
void OfficeProjectComment(OfficeRandom& r, const char* project, char* out, size_t cap);

/* The address lines of a made-up client or professional. */
struct OFFICEADDRESS {
    char szStreet[36];
    char szSuite[36];
    char szCity[21];
    char szState[3];
    char szZip[11];
    char szCountry[21];
    char szPhone[14];
    char szExtension[5];
    char szFax[14];
};
void OfficeAddress(OfficeRandom& r, OFFICEADDRESS* a);

/* A contact's first name (width 16) and last name (width 21). */
void OfficeContactName(OfficeRandom& r, char* first, char* last);

/* The invoices' standard introduction of the generated office. */
extern const char szOfficeIntroduction[];
/* The company of the generated office. */
extern const char szOfficeCompany[];
extern const char szOfficeOwner[];

/* Cents of a time form billed at `rate` cents an hour for `billable`
** minutes, rounded half away from zero to the cent. */
long OfficeTimeAmount(long rate, long billable);
/* The total of a grouped item after adding a time form's unrounded value to
** `total` cents. */
long OfficeAddTimeAmount(long total, long rate, long billable);
