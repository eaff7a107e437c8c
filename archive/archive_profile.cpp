/*
** The archive's settings over the profile core (see archive_profile.h).
*/
#include "archive/archive_profile.h"

#include "kit/profile_core.h"
#include "resources/ids/app.h"

/* Buffer sizes of the values, terminator included. */
#define CCH_PATH 50
// The header promises callers that 64 bytes are enough, and 50 for CCH_PATH, so raising either
// size here alone would overrun their buffers.
#define CCH_TABLEPATH 64

/* Export kinds 0 to 4: key and default. */
static const struct {
    // The row index is the kind, so row order must follow the EXPORT_ constants. Rows 0 and 1
    // share one key: a name set for kind 0 is also read back for kind 1.
    UINT idKey;
    UINT idDefault;
} aExportKinds[] = {
    {IDS_KEYNSPATH, IDS_DEFNSPATH},
    {IDS_KEYNSPATH, IDS_DEFNSPATH},
    {IDS_KEYCLPATH, IDS_DEFCLPATH},
    {IDS_KEYPRPATH, IDS_DEFPRPATH},
    {IDS_KEYATPATH, IDS_DEFATPATH},
};

void GetEncodeTableName(LPSTR out)
{
    ProfileReadText(IDS_SECIMPEXP, IDS_KEYEPATH, IDS_DEFEPATH, nullptr, out, CCH_TABLEPATH);
}

void GetDecodeTableName(LPSTR out)
{
    // The decoder has its own key, so its table can be set apart from the encoder's.
    ProfileReadText(IDS_SECIMPEXP, IDS_KEYDPATH, IDS_DEFDPATH, nullptr, out, CCH_TABLEPATH);
}

void GetExportFileName(LPSTR out, int kind)
{
    // The table has five rows, so kind 5 or -1 would index outside it.
    if (kind < EXPORT_NEWFORMS || kind > EXPORT_ACTIVITIES) {
        out[0] = '\0';
        return;
    }
    ProfileReadText(IDS_SECIMPEXP, aExportKinds[kind].idKey, aExportKinds[kind].idDefault, nullptr, out, CCH_PATH);
}

int SetExportFileName(LPCSTR name, int kind)
{
    // A refused kind returns 0 with nothing written; otherwise the caller gets ProfileWriteText's
    // result.
    if (kind < EXPORT_NEWFORMS || kind > EXPORT_ACTIVITIES)
        return 0;
    return ProfileWriteText(IDS_SECIMPEXP, aExportKinds[kind].idKey, name);
}
