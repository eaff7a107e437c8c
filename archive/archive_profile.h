/*
** The archive's settings: the two table files of the prefix code and the
** last export and import file of each kind ([IMP/EXP]).
*/
#pragma once

#include "platform/wintypes.h"

/* Kinds of export file names. */
constexpr int EXPORT_NEWFORMS = 0;
constexpr int EXPORT_WORKFORMS = 1;
constexpr int EXPORT_CLIENTS = 2;
constexpr int EXPORT_PROFESSIONALS = 3;
constexpr int EXPORT_ACTIVITIES = 4;

/* The table files of the coder and the decoder. */
void GetEncodeTableName(LPSTR out);         /* out holds 64 */
void GetDecodeTableName(LPSTR out);         /* out holds 64 */

/* The last export or import file of a kind (EXPORT_; out holds 50). Other
** kinds give "" and are not written. */
void GetExportFileName(LPSTR out, int kind);
int SetExportFileName(LPCSTR name, int kind);
