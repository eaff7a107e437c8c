/*
** The engine's dictionary: for each of the seven databases its record types,
** every field of every type (offset, width, kind), its keys and its
** owner/member sets. It is the engine's equivalent of a database definition
** file, built at compile time from the layouts of store/records.h. The
** engine, the integrity check and the dump tool read it; nothing writes it.
**
** A compound field (a key made of parts of the record) lists its segments:
** byte ranges of the record, each either text (bytes after the first zero
** count as zero) or raw. A plain field is one segment of itself.
*/
#pragma once

#include "platform/wintypes.h"

enum FIELDKIND {
    FK_TEXT,      /* zero-terminated text of the field's width */
    FK_CHARS,     /* characters without terminator: dates, comment lines */
    FK_BYTES,     /* reserved bytes */
    FK_SECRET,    /* password bytes: never shown */
    FK_CHAR,      /* one character code ('C', 'T', ...) */
    FK_BYTE,
    FK_SHORT,
    FK_LONG,
    FK_DOUBLE,
    FK_COMPOUND,  /* a key made of segments; not stored in the record */
};

enum KEYKIND { KK_NONE, KK_UNIQUE, KK_DUPLICATES, KK_OPTIONAL };

struct SEGMENT {
    WORD offset;
    WORD length;
    BOOL bText;
};

struct FIELDDEF {
    LONG lField;              /* record index * 1000 + field index */
    const char* pszName;
    FIELDKIND eKind;
    WORD offset;              /* in the record; 0 for compound fields */
    WORD length;              /* width in bytes; for compound fields the key length */
    KEYKIND eKey;
    const SEGMENT* aSegments; /* compound fields only */
    int nSegments;
};

struct RECORDDEF {
    LONG lType;
    const char* pszName;
    WORD cbSize;
    const FIELDDEF* aFields;
    int nFields;
};

struct SETDEF {
    LONG lSet;
    const char* pszName;
    LONG lOwnerType;
    LONG alMemberTypes[3];
    int nMemberTypes;
};

/* A record type that must be a member of exactly one of some sets (work
** forms, invoices, items, payments, projects, comment lines). */
struct HOMEDEF {
    LONG lType;
    LONG alSets[3];
    int nSets;
};

struct DBDEF {
    const char* pszName;
    const RECORDDEF* aRecords;
    int nRecords;
    const SETDEF* aSets;
    int nSets;
    const HOMEDEF* aHomes;
    int nHomes;
};

extern const DBDEF aDatabaseDefs[];
extern const int nDatabaseDefs;

/* Lookups; each returns nullptr when there is no such thing. */
const DBDEF* DictDatabase(const char* pszName);
const RECORDDEF* DictRecord(const DBDEF* pDb, LONG lType);
const FIELDDEF* DictField(const DBDEF* pDb, LONG lField);
const SETDEF* DictSet(const DBDEF* pDb, LONG lSet);
BOOL DictSetAdmits(const SETDEF* pSet, LONG lType);

/* The record type that a field belongs to. */
inline LONG DictFieldType(LONG lField) { return 10000 + lField / 1000; }

/* Copies the value of field from record into out (pField->length bytes). For
** text segments the bytes after the first zero are written as zero. */
void DictExtract(const FIELDDEF* pField, const BYTE* record, BYTE* out);
/* Stores value into record at the field's place (segments for compound). */
void DictInsert(const FIELDDEF* pField, BYTE* record, const BYTE* value);
/* Reads a key value given by a caller into out (key length bytes): a single
** text segment as a zero-terminated text of at most its width, anything else
** as its full length; text segments get zeros after their first zero. */
void DictKeyFromValue(const FIELDDEF* pField, const void* value, BYTE* out);
