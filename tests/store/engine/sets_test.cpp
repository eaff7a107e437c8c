/*
** Owner/member sets and their currency: connection order, find owner,
** disconnect, set member, set address, deletes and next of type, and the
** statuses of misuse.
*/
#include "fixture.h"

using namespace enginetest;

namespace {

// Exercises owner/member sets through the engine's currency: each task has a current record, and
// each set has a current owner and member, which the calls move and use without naming them. SetUp
// puts one folder into DB_FM; Form adds time forms under it, and Current reads back where the last
// call left the task. The order of calls is therefore part of each test: a record is made current
// before it is made an owner, connected or deleted. Unless a test clears bCheckAtEnd, an integrity
// check follows it, so records must be left properly linked.
class EngineSets : public EngineTest {
protected:
    SHORT fm = -1;
    LONG folder = 0;

    void SetUp() override
    {
        // The base class goes first because Open and Create below work with the task it provides.
        EngineTest::SetUp();
        fm = Open(DB_FM);
        FOLDER f = Folder("Kemp");
        // The address is kept because currency moves with nearly every call; tests name the folder
        // again through it.
        folder = Create(RT_WIPFOLDER, &f, fm);
    }

    /* A time form in the folder's work in process. */
    LONG Form(const char* activity)
    {
        TIMEFORM t = TimeForm("Kemp", activity);
        // The activity tells the forms of a test apart; the client name is the folder's, so all of
        // them share one client key.
        return CreateMember(RT_TIMEFORM, &t, SET_FM_WIPFORMS, folder, fm);
    }

    LONG Current()
    {
        LONG a = 0;
        // The ASSERT macros return without a value and so cannot stand in a function that returns
        // one; a failure here is recorded and the test goes on.
        EXPECT_EQ(EngineGetAddress(&a, &task, fm), ENGINE_S_OKAY);
        return a;
    }
};

TEST_F(EngineSets, MembersComeBackInConnectionOrder)
{
    // The names are deliberately out of alphabetical order: a set sorted by activity would give a,
    // m, z instead of z, a, m.
    LONG z = Form("Zoning"), a = Form("Audit"), m = Form("Merger");
    EXPECT_EQ(Members(SET_FM_WIPFORMS, folder, fm), (std::vector<LONG>{z, a, m}));
    LONG count = 0;
    // No owner is passed: the count is for whatever owner the set has at this point, here still
    // the folder.
    ASSERT_EQ(EngineCountMembers(SET_FM_WIPFORMS, &count, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(count, 3);

    /* Comment lines, the order the program relies on: one connected after the others. */
    ASSERT_EQ(EngineSetAddress(a, &task, fm), ENGINE_S_OKAY);
    // Make owner takes the current record, so form a had to be made current just before.
    ASSERT_EQ(EngineMakeOwner(SET_FM_TIMECOMMENT, &task, fm), ENGINE_S_OKAY);
    std::vector<LONG> lines;
    for (const char* text : {"first eighty", "second", "third"}) {
        COMMENTLINE l = Line(text);
        // Creating a line makes it current, and connect then joins the current record to the set's
        // current owner. The owner stays form a through all three rounds, so it is set only once.
        lines.push_back(Create(RT_TIMELINE, &l, fm));
        ASSERT_EQ(EngineConnect(SET_FM_TIMECOMMENT, &task, fm), ENGINE_S_OKAY);
    }
    EXPECT_EQ(Members(SET_FM_TIMECOMMENT, a, fm), lines);

    /* A member moved away and back comes last. */
    ASSERT_EQ(EngineSetAddress(z, &task, fm), ENGINE_S_OKAY);
    // Disconnect works on the set's current member. Finding the owner from z makes z that member,
    // and disconnecting leaves z current, which is what the connect below needs.
    ASSERT_EQ(EngineFindOwner(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineDisconnect(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineSetOwner(SET_FM_WIPFORMS, folder, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineConnect(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    // Connecting appends: z, a, m loses z and gets it back at the end, which gives a, m, z.
    EXPECT_EQ(Members(SET_FM_WIPFORMS, folder, fm), (std::vector<LONG>{a, m, z}));
}

TEST_F(EngineSets, FirstAndNextMemberMakeTheMemberCurrent)
{
    LONG a = Form("A"), b = Form("B");
    ASSERT_EQ(EngineSetOwner(SET_FM_WIPFORMS, folder, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineFirstMember(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(Current(), a);
    LONG member = 0, type = 0;
    ASSERT_EQ(EngineGetMember(SET_FM_WIPFORMS, &member, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(member, a);
    ASSERT_EQ(EngineGetMemberType(SET_FM_WIPFORMS, &type, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(type, RT_TIMEFORM);
    ASSERT_EQ(EngineNextMember(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(Current(), b);
    // Running off the end is a status, not a move: b stays current, so a caller may still use the
    // last member.
    EXPECT_EQ(EngineNextMember(SET_FM_WIPFORMS, &task, fm), ENGINE_S_EOS);
    EXPECT_EQ(Current(), b);

    /* An owner without members: 1 at once. */
    ASSERT_EQ(EngineSetAddress(a, &task, fm), ENGINE_S_OKAY);
    // Form a has no comment lines. It has to be an owner first, or the status would speak of a
    // missing owner and not of an empty set.
    ASSERT_EQ(EngineMakeOwner(SET_FM_TIMECOMMENT, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(EngineFirstMember(SET_FM_TIMECOMMENT, &task, fm), ENGINE_S_EOS);

    /* The owner's fields through the set. */
    char name[NAMEKEY_LEN];
    // The current record is form a at this point, yet the name comes from the folder, which is
    // still the owner in this set. Reading through the set leaves the current record alone.
    ASSERT_EQ(EngineReadOwnerField(SET_FM_WIPFORMS, FLD_WIPFOLDER_NAME, name, &task, fm), ENGINE_S_OKAY);
    EXPECT_STREQ(name, "Kemp");
    EXPECT_EQ(EngineReadOwnerField(SET_FM_WIPFORMS, 0, name, &task, fm), ENGINE_S_BADFIELD);
    // This one does move currency: the owner itself becomes the current record.
    ASSERT_EQ(EngineOwnerToCurrent(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(Current(), folder);
}

TEST_F(EngineSets, FindOwnerDisconnectAndTheWalkAfterIt)
{
    LONG a = Form("A"), b = Form("B"), c = Form("C");
    /* Find owner: the owner current, the old record the current member. */
    ASSERT_EQ(EngineSetAddress(b, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineFindOwner(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(Current(), folder);
    LONG member = 0;
    ASSERT_EQ(EngineGetMember(SET_FM_WIPFORMS, &member, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(member, b);
    /* Disconnect: the record current, no current member, next continues after the gap. */
    ASSERT_EQ(EngineDisconnect(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(Current(), b);
    EXPECT_EQ(EngineGetMember(SET_FM_WIPFORMS, &member, &task, fm), ENGINE_S_NOMEMBER);
    // Membership is asked of the current record, b, which belongs to no folder now.
    EXPECT_EQ(EngineIsMember(SET_FM_WIPFORMS, &task, fm), ENGINE_S_EOS);
    // A second disconnect has no current member to act on and must fail instead of taking a
    // neighbour.
    EXPECT_EQ(EngineDisconnect(SET_FM_WIPFORMS, &task, fm), ENGINE_S_NOMEMBER);
    // The set remembers the gap: with b taken out of a, b, c the next member is c, not a again and
    // not the end.
    ASSERT_EQ(EngineNextMember(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(Current(), c);
    /* Not a member: find owner says 1. */
    ASSERT_EQ(EngineSetAddress(b, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(EngineFindOwner(SET_FM_WIPFORMS, &task, fm), ENGINE_S_EOS);
    EXPECT_EQ(Current(), b);
    /* Put it under an item instead, so that it has a home. */
    INVOICEITEM item = Zeroed<INVOICEITEM>();
    LONG it = CreateMember(RT_INVOICEITEM, &item, SET_FM_WIPITEMS, folder, fm);
    // Creating the item made the item current, so b has to be chosen again before it can be
    // connected.
    ASSERT_EQ(EngineSetAddress(b, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineSetOwner(SET_FM_ITEMFORMS, it, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineConnect(SET_FM_ITEMFORMS, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(Members(SET_FM_WIPFORMS, folder, fm), (std::vector<LONG>{a, c}));
}

TEST_F(EngineSets, SetMemberAndSetAddressContinueTheWalkAfterTheRecord)
{
    LONG a = Form("A"), b = Form("B"), c = Form("C"), d = Form("D");
    // Setting the member moves the set's position without a walk from the start; the next member
    // after b is c.
    ASSERT_EQ(EngineSetMember(SET_FM_WIPFORMS, b, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineNextMember(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(Current(), c);

    /* The period close's walk: step on at once, delete the one before, make
    ** the remembered one current again, and walk on. */
    ASSERT_EQ(EngineSetOwner(SET_FM_WIPFORMS, folder, &task, fm), ENGINE_S_OKAY);
    std::vector<LONG> visited;
    SHORT s = EngineFirstMember(SET_FM_WIPFORMS, &task, fm);
    while (s == ENGINE_S_OKAY) {
        // Taken before the step below, which moves currency on to the next member.
        LONG here = Current();
        visited.push_back(here);
        // The status kept here decides whether the loop goes on. The calls below check their own
        // results and leave it alone.
        s = EngineNextMember(SET_FM_WIPFORMS, &task, fm);
        // 0 stands for no next member, so nothing is made current again after the last one.
        LONG next = s == ENGINE_S_OKAY ? Current() : 0;
        if (here == a || here == b) {
            ASSERT_EQ(EngineSetAddress(here, &task, fm), ENGINE_S_OKAY);
            // Delete refuses a record that is still a member, so it is disconnected first, and
            // disconnecting needs the current member that find owner sets.
            ASSERT_EQ(EngineFindOwner(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
            ASSERT_EQ(EngineDisconnect(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
            ASSERT_EQ(EngineDelete(&task, fm), ENGINE_S_OKAY);
        }
        if (next) {
            // Deleting moved the position away from the remembered member. Making it current again
            // puts the set's position there too: after a is deleted the walk stands on b, and the
            // next step gives c.
            ASSERT_EQ(EngineSetAddress(next, &task, fm), ENGINE_S_OKAY);
        }
    }
    EXPECT_EQ(s, ENGINE_S_EOS);
    EXPECT_EQ(visited, (std::vector<LONG>{a, b, c, d}));
    // All four were visited although a and b were deleted on the way; only c and d are left.
    EXPECT_EQ(Members(SET_FM_WIPFORMS, folder, fm), (std::vector<LONG>{c, d}));
}

TEST_F(EngineSets, DeleteNeedsAnUnlinkedRecordAndNextOfTypeGoesOn)
{
    LONG a = Form("A"), b = Form("B"), c = Form("C");
    /* Owns members / is a member. */
    ASSERT_EQ(EngineSetAddress(folder, &task, fm), ENGINE_S_OKAY);
    // An owner with members is refused, so a folder cannot take its forms with it or strand them.
    EXPECT_EQ(EngineDelete(&task, fm), ENGINE_S_HASMEMBERS);
    EXPECT_EQ(EngineHasMembers(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    // Each set is asked separately: the folder owns forms but no invoices.
    EXPECT_EQ(EngineHasMembers(SET_FM_WIPINVOICE, &task, fm), ENGINE_S_EOS);
    ASSERT_EQ(EngineSetAddress(a, &task, fm), ENGINE_S_OKAY);
    // Being a member blocks a delete just as owning members does; the status tells which of the
    // two it was.
    EXPECT_EQ(EngineDelete(&task, fm), ENGINE_S_ISMEMBER);
    EXPECT_EQ(EngineIsMember(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(EngineIsMember(SET_FM_ITEMFORMS, &task, fm), ENGINE_S_EOS);

    /* The clean-up's scan: next of type continues after a deleted record. */
    std::vector<LONG> seen;
    for (SHORT s = EngineFirstOfType(RT_TIMEFORM, &task, fm); s == ENGINE_S_OKAY;
         s = EngineNextOfType(RT_TIMEFORM, &task, fm)) {
        LONG here = Current();
        seen.push_back(here);
        if (here == b) {
            // This call unlinks b itself, so it needs no find owner and disconnect before it. The
            // scan then goes on from the place b had and reaches c.
            ASSERT_EQ(EngineUnlinkAndDelete(&task, fm), ENGINE_S_OKAY);
        }
    }
    EXPECT_EQ(seen, (std::vector<LONG>{a, b, c}));
    LONG cur = 0;
    // After the scan has run out there is still a current record, so the address call succeeds.
    EXPECT_EQ(EngineGetAddress(&cur, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(EngineSetAddress(b, &task, fm), ENGINE_S_NOTFOUND);
    EXPECT_EQ(Members(SET_FM_WIPFORMS, folder, fm), (std::vector<LONG>{a, c}));
    // A known type without records gives not found; a number that is no record type gives bad
    // type.
    EXPECT_EQ(EngineFirstOfType(RT_PAYMENT, &task, fm), ENGINE_S_NOTFOUND);
    EXPECT_EQ(EngineFirstOfType(10099, &task, fm), ENGINE_S_BADTYPE);
}

TEST_F(EngineSets, UnlinkAndDeleteLeavesTheMembersUnconnected)
{
    LONG a = Form("A");
    ASSERT_EQ(EngineSetAddress(a, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineMakeOwner(SET_FM_TIMECOMMENT, &task, fm), ENGINE_S_OKAY);
    COMMENTLINE l = Line("note");
    LONG line = Create(RT_TIMELINE, &l, fm);
    ASSERT_EQ(EngineConnect(SET_FM_TIMECOMMENT, &task, fm), ENGINE_S_OKAY);

    // Creating the line made the line current; form a must be current again, or the line would be
    // deleted instead.
    ASSERT_EQ(EngineSetAddress(a, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineUnlinkAndDelete(&task, fm), ENGINE_S_OKAY);
    // Delete leaves the task without a current record, so calls that need one fail until another
    // is set.
    EXPECT_EQ(EngineGetAddress(&a, &task, fm), ENGINE_S_NOCURRENT);
    ASSERT_EQ(EngineSetAddress(line, &task, fm), ENGINE_S_OKAY);
    // The line still exists under its address, but its membership went with its owner.
    EXPECT_EQ(EngineIsMember(SET_FM_TIMECOMMENT, &task, fm), ENGINE_S_EOS);
    EXPECT_EQ(Members(SET_FM_WIPFORMS, folder, fm), std::vector<LONG>{});
    /* The orphan is what the clean-up removes; here it is found by the check. */
    bCheckAtEnd = false;
    // Just one problem is expected: the folder, now without forms, is valid, and only the line
    // lacks an owner.
    std::vector<std::string> problems = Problems(dir);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("time form comment line"), std::string::npos);
}

// Two levels are opened, everything is changed in the inner one, and only that is rolled back
// before the outer one commits. Record bytes, set order, keys, optional keys and deleted records
// must all return.
TEST_F(EngineSets, AnInnerRollbackRestoresEverythingItsLevelChanged)
{
    LONG a = Form("A"), b = Form("B");
    ASSERT_EQ(EngineSetAddress(a, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineMakeOwner(SET_FM_TIMECOMMENT, &task, fm), ENGINE_S_OKAY);
    std::vector<LONG> lines;
    for (const char* text : {"one", "two"}) {
        COMMENTLINE l = Line(text);
        lines.push_back(Create(RT_TIMELINE, &l, fm));
        ASSERT_EQ(EngineConnect(SET_FM_TIMECOMMENT, &task, fm), ENGINE_S_OKAY);
    }
    TIMEFORM before = Zeroed<TIMEFORM>();
    ASSERT_EQ(EngineSetAddress(a, &task, fm), ENGINE_S_OKAY);
    // The copy is taken before any transaction opens and serves as the expected bytes of form a
    // after the rollback.
    ASSERT_EQ(EngineReadRecord(&before, &task, fm), ENGINE_S_OKAY);

    ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
    ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
    TIMEFORM changed = TimeForm("kemp", "Zoning");   /* a key in another case and a new key */
    ASSERT_EQ(EngineWriteRecord(&changed, &task, fm), ENGINE_S_OKAY);
    // This key is added by a call of its own, so the rollback has to remove it separately from the
    // keys that the record write changes.
    ASSERT_EQ(EngineStoreOptionalKey(KEY_TIME_ACT_OTHER, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineUnlinkAndDelete(&task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineSetAddress(b, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineFindOwner(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineDisconnect(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
    // Form b goes the long way, disconnected and then deleted, while a was deleted with its links:
    // both ways must be undone.
    ASSERT_EQ(EngineDelete(&task, fm), ENGINE_S_OKAY);
    // Created inside the inner level; the variable keeps the address after the rollback, which
    // lets the test ask for it below.
    LONG c = Form("C");
    // Ends the inner level only. The commit below closes the outer one, which by then has no
    // change left to keep.
    ASSERT_EQ(EngineRollback(), ENGINE_S_OKAY);
    ASSERT_EQ(EngineCommit(), ENGINE_S_OKAY);

    EXPECT_EQ(Members(SET_FM_WIPFORMS, folder, fm), (std::vector<LONG>{a, b}));
    EXPECT_EQ(Members(SET_FM_TIMECOMMENT, a, fm), lines);
    EXPECT_EQ(EngineSetAddress(c, &task, fm), ENGINE_S_NOTFOUND);
    TIMEFORM back = Zeroed<TIMEFORM>();
    ASSERT_EQ(EngineSetAddress(a, &task, fm), ENGINE_S_OKAY);
    ASSERT_EQ(EngineReadRecord(&back, &task, fm), ENGINE_S_OKAY);
    EXPECT_EQ(std::memcmp(&back, &before, sizeof back), 0);
    // Both forms have their key back, and in its first spelling: "kemp" from the inner write would
    // show here.
    EXPECT_EQ(Keys(KEY_TIME_CLIENT, fm), (std::vector<std::string>{"Kemp", "Kemp"}));
    EXPECT_EQ(EngineFirstKey(KEY_TIME_ACT_OTHER, &task, fm), ENGINE_S_NOTFOUND);
    /* The integrity check at the end sees keys and sets as they were. */
}

TEST_F(EngineSets, MisuseGivesNegativeStatusesAndChangesNothing)
{
    LONG a = Form("A");
    // Each row holds one call sequence, and only the status of its last call is compared. The
    // lambdas capture nothing, so they convert to plain function pointers and get all they need as
    // arguments.
    struct Case {
        const char* what;
        SHORT want;
        SHORT (*call)(TASK*, SHORT, LONG folder, LONG form);
    } cases[] = {
        {"connect twice", ENGINE_S_ISMEMBER,
         [](TASK* t, SHORT db, LONG f, LONG m) {
             EngineSetAddress(m, t, db);
             EngineSetOwner(SET_FM_WIPFORMS, f, t, db);
             return EngineConnect(SET_FM_WIPFORMS, t, db);
         }},
        {"a folder into a form set", ENGINE_S_BADSET,
         [](TASK* t, SHORT db, LONG f, LONG) {
             // The owner comes first and the folder is made current after it, so connect sees a
             // valid owner and a record of the wrong type.
             EngineSetOwner(SET_FM_WIPFORMS, f, t, db);
             EngineSetAddress(f, t, db);
             return EngineConnect(SET_FM_WIPFORMS, t, db);
         }},
        {"a form as owner of the folder set", ENGINE_S_BADSET,
         [](TASK* t, SHORT db, LONG, LONG m) { return EngineSetOwner(SET_FM_WIPFORMS, m, t, db); }},
        {"make owner of the wrong type", ENGINE_S_BADSET,
         [](TASK* t, SHORT db, LONG f, LONG) {
             EngineSetAddress(f, t, db);
             return EngineMakeOwner(SET_FM_PAYMENTS, t, db);
         }},
        {"no such set", ENGINE_S_BADSET,
         [](TASK* t, SHORT db, LONG, LONG) { return EngineFirstMember(20013, t, db); }},
        {"no owner yet", ENGINE_S_NOOWNER,
         [](TASK* t, SHORT db, LONG, LONG) { return EngineFirstMember(SET_FM_PAID, t, db); }},
        {"an owner that does not exist", ENGINE_S_NOTFOUND,
         [](TASK* t, SHORT db, LONG, LONG) { return EngineSetOwner(SET_FM_WIPFORMS, 999999, t, db); }},
        {"no such database", ENGINE_S_BADDBN,
         [](TASK* t, SHORT, LONG, LONG) { return EngineFirstOfType(RT_TIMEFORM, t, 5); }},
        {"a record of another database's type", ENGINE_S_BADTYPE,
         [](TASK* t, SHORT db, LONG, LONG) {
             BYTE data[600] = {};
             return EngineCreateRecord(10014, data, t, db);
         }},
    };
    // The rows share one task and run in order, each inheriting the currency of the one before.
    // The row without an owner works because no earlier row sets an owner in SET_FM_PAID.
    for (const Case& c : cases)
        EXPECT_EQ(c.call(&task, fm, folder, a), c.want) << c.what;
    // None of the refused calls may have linked or unlinked anything: form a is still the only
    // member.
    EXPECT_EQ(Members(SET_FM_WIPFORMS, folder, fm), std::vector<LONG>{a});
    // A task that was never opened is reported as such, whatever type and database number come
    // with it.
    TASK none{};
    EXPECT_EQ(EngineFirstOfType(RT_TIMEFORM, &none, 0), ENGINE_S_NOTASK);
}

} // namespace
