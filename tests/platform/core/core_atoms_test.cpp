/*
 * Checks the local and global atom tables: texts match without regard to case, and the spelling
 * first added is the one read back. Each add of a known text raises its count, and the atom goes
 * with the last delete.
 */
#include "platform/core/atoms.h"

#include <gtest/gtest.h>

#include <string>

TEST(Atoms, OneAtomPerTextWithReferenceCounts)
{
    ATOM a = AddAtom("Client");
    ASSERT_GE(a, 0xC000);
    EXPECT_EQ(AddAtom("CLIENT"), a);
    EXPECT_EQ(FindAtom("client"), a);
    char buf[32];
    EXPECT_EQ(GetAtomName(a, buf, sizeof(buf)), 6u);
    EXPECT_STREQ(buf, "Client");
    EXPECT_EQ(GetAtomName(a, buf, 4), 3u);
    EXPECT_STREQ(buf, "Cli");

    // Zero means success. Two adds need two deletes, and a third gets the atom back as a failure.
    EXPECT_EQ(DeleteAtom(a), 0);
    EXPECT_EQ(FindAtom("Client"), a);
    EXPECT_EQ(DeleteAtom(a), 0);
    EXPECT_EQ(FindAtom("Client"), 0);
    EXPECT_EQ(GetAtomName(a, buf, sizeof(buf)), 0u);
    EXPECT_EQ(DeleteAtom(a), a);
}

TEST(Atoms, BadTextsAndTheGlobalTableStandApart)
{
    EXPECT_EQ(AddAtom(""), 0);
    EXPECT_EQ(AddAtom(nullptr), 0);
    // 255 characters is the longest text accepted.
    EXPECT_EQ(AddAtom(std::string(256, 'x').c_str()), 0);
    EXPECT_NE(AddAtom(std::string(255, 'x').c_str()), 0);
    EXPECT_EQ(DeleteAtom(0x1234), 0x1234);

    ATOM g = GlobalAddAtom("Progman");
    ASSERT_NE(g, 0);
    EXPECT_EQ(FindAtom("Progman"), 0);
    EXPECT_EQ(GlobalFindAtom("PROGMAN"), g);
    char buf[16];
    EXPECT_EQ(GlobalGetAtomName(g, buf, sizeof(buf)), 7u);
    EXPECT_EQ(GlobalDeleteAtom(g), 0);
    EXPECT_EQ(GlobalFindAtom("Progman"), 0);
}
