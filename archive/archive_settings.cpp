/*
** Compress and Decompress as the application calls them: the table files
** are the ones the settings name ("IMP/EXP" "EPath" and "DPath"), and the
** files of a backup are read from the database directory ("Database"
** "Path").
*/
#include "archive/archive.h"

#include "archive/archive_profile.h"
#include "kit/profile.h"

int Compress(HWND hwnd, const char* pNames, int count, LPCSTR pszArchive)
{
    char szTable[64 + 1];
    char szDirectory[50 + 1];
    GetEncodeTableName(szTable);
    GetDataBasePath(szDirectory);
    ARCHIVEOPTIONS o {};
    o.pszTable = szTable;
    o.pszDirectory = szDirectory;
    return CompressEx(hwnd, pNames, count, pszArchive, &o);
}

int Decompress(HWND hwnd, LPCSTR pszArchive, LPCSTR pszDestination)
{
    char szTable[64 + 1];
    GetDecodeTableName(szTable);
    ARCHIVEOPTIONS o {};
    o.pszTable = szTable;
    return DecompressEx(hwnd, pszArchive, pszDestination, &o);
}
