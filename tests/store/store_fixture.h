/*
** The data store's test fixture: a fresh set of databases per test in the
** scratch directory, a store host that points at them, a recorder of the
** message boxes and one of the posted notices, and builders of request
** blocks.
*/
#pragma once

#include "store/access.h"
#include "store/cleanup.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/message_post.h"
#include "platform/controls.h"

#include "tests/support/message_boxes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace storetest {

struct Post {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

extern BoxRecorder g_boxes;
extern std::vector<Post> g_posts;
extern std::vector<Post> g_sends;
/* How often the store marked the databases modified (its host's count). */
extern int g_modified;

/* The directory the databases of this process live in. */
std::string DataDir();
/* Makes the seven databases empty (and the NEWFORM folder of db_nfm). */
void CreateDatabases();

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /* Messages shown since the last call, then forgotten. */
    std::vector<std::string> TakeBoxes();
    /* Allocations the host could not give since the last call ("local" or
    ** "global"), then forgotten. */
    std::vector<std::string> TakeAllocationFailures();
};

/* ---- request blocks ---- */

/* A zero-filled local block of `size` bytes with `code`. */
HLOCAL NewBlock(WORD code, UINT size);
BYTE* Lock(HLOCAL h);
void Unlock(HLOCAL h);
void Free(HLOCAL h);
void PutText(BYTE* at, const char* text, size_t width);

/* Plain blocks. */
HLOCAL ClientBlock(const char* name, LONG rate = 0);
HLOCAL ActivityBlock(const char* name);
HLOCAL ProfessionalBlock(const char* last, const char* first);
HLOCAL FolderBlock(WORD code, const char* name, BYTE colour = 0, BYTE flags = 0);
/* Member blocks; comment nullptr for none. */
HLOCAL FormBlock(WORD code, const char* client, const char* profLast, const char* activity,
                 const char* fromDate = "20240101", const char* comment = nullptr, const char* profFirst = "");
HLOCAL InvoiceBlock(WORD code, const char* client, const char* number, LONG amount, LONG payments = 0,
                    const char* comment = nullptr);
HLOCAL ItemBlock(const char* client, SHORT sequence, const char* description, BYTE commentFlags = 0,
                 const char* comment = nullptr);
HLOCAL ProjectBlock(const char* client, const char* project, const char* comment = nullptr);
HLOCAL CommentHandle(const char* text);

LONG AddressOf(HLOCAL h);
SHORT CommentOf(HLOCAL h);
std::string CommentText(SHORT handle);
WORD CodeOf(HLOCAL h);

/* Writes a block and frees it; returns the result and the new address. */
SHORT WriteAndFree(HLOCAL h, LONG* address = nullptr);

/* The keys of a simple page, in list order. */
std::vector<std::string> PageKeys(HGLOBAL page);
/* The names of a level-1 list. */
std::vector<std::string> FolderNames(HGLOBAL list);
/* The addresses of a level-2 list in chain order. */
std::vector<LONG> ChainAddresses(HGLOBAL list);

} // namespace storetest
