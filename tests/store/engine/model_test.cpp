/*
** A random sequence of engine calls against a plain in-memory model of
** folders, forms, their keys and their sets, compared after every step,
** with transactions that commit or roll back at random.
*/
#include "fixture.h"

#include <algorithm>
#include <map>
#include <random>

using namespace enginetest;

namespace {

// Holds what the engine should contain, so that each step can be made on both sides and compared.
// A step draws a number, makes the engine calls, applies the same change to the maps, and then
// KeyWalk and Members must give the orders that KeyOrder and the member lists predict. A copy of
// the whole model is pushed when a transaction begins, and a rollback puts it back. Every branch
// sets its own current record or owner, because the comparisons move the engine's position.
struct Model {
    std::map<LONG, std::string> folders;            /* rid -> name */
    std::map<LONG, std::string> forms;              /* rid -> client name */
    std::map<LONG, std::vector<LONG>> members;      /* folder -> forms in connection order */
};

/* rid order of a key field in the model: by name as the engine compares, then rid. */
std::vector<LONG> KeyOrder(const std::map<LONG, std::string>& names)
{
    std::vector<std::pair<std::string, LONG>> v;
    for (const auto& [rid, name] : names)
        v.push_back({name, rid});
    // Names that differ only in case are equal here and fall back on the rid: 3 "Baker", 5 "baker"
    // and 9 "Adams" give 9, 3, 5.
    std::sort(v.begin(), v.end(), [](const auto& x, const auto& y) {
        int c = EngineKeyComp(NameKey(x.first).b, NameKey(y.first).b, NAMEKEY_LEN);
        return c != 0 ? c < 0 : x.second < y.second;
    });
    std::vector<LONG> order;
    for (const auto& p : v)
        order.push_back(p.second);
    return order;
}

bool SameName(const std::string& a, const std::string& b)
{
    // The same comparison decides whether the engine should refuse a folder name as a duplicate.
    return EngineKeyComp(NameKey(a).b, NameKey(b).b, NAMEKEY_LEN) == 0;
}

class EngineModel : public EngineTest {
protected:
    SHORT fm = -1;

    std::vector<LONG> KeyWalk(LONG field)
    {
        std::vector<LONG> order;
        // A null value puts the position before the first entry, so the first EngineNextKey lands
        // on it.
        EngineFindKey(field, nullptr, &task, fm);
        while (EngineNextKey(field, &task, fm) == ENGINE_S_OKAY) {
            LONG a = 0;
            EngineGetAddress(&a, &task, fm);
            order.push_back(a);
        }
        return order;
    }
};

TEST_F(EngineModel, RandomCallsAgreeWithTheModelAtEveryStep)
{
    fm = Open(DB_FM);
    // The fixed seed gives the same sequence on each run, so a failing step number can be reached
    // again.
    std::mt19937 rng(20240501);
    // The pairs differing in case provoke duplicates, and allow seven folders at most. The 9 in
    // the draw below must match the number of names.
    const char* pool[] = {"Adams", "adams", "Baker", "BAKER", "Carter", "\xC4rzte", "7 Seas", "d'Or", "Eaton"};
    auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
    auto name = [&]() { return std::string(pool[pick(9)]); };
    Model m;
    std::vector<Model> saved;   /* the model at each open transaction level */

    for (int step = 0; step < 600; step++) {
        SCOPED_TRACE("step " + std::to_string(step));
        int op = pick(100);
        std::vector<LONG> folderIds, formIds;
        for (const auto& f : m.folders)
            folderIds.push_back(f.first);
        for (const auto& f : m.forms)
            formIds.push_back(f.first);

        // The bounds share out 0 to 99 among the operations. When a branch's extra condition
        // fails, the number falls through to a later one: 3 with three levels open ends a
        // transaction, and 10 with none open creates a folder. With no folders at all, 30 does
        // nothing but the comparison.
        if (op < 8 && saved.size() < 3) {
            ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
            saved.push_back(m);
        } else if (op < 14 && !saved.empty()) {
            if (pick(2)) {
                ASSERT_EQ(EngineCommit(), ENGINE_S_OKAY);
            } else {
                ASSERT_EQ(EngineRollback(), ENGINE_S_OKAY);
                // Only a rollback restores the copy; a commit keeps the model and drops it. If an
                // inner level commits and the outer one rolls back, the outer copy undoes both, as
                // the engine must.
                m = saved.back();
            }
            saved.pop_back();
        } else if (op < 26) {
            std::string n = name();
            // Worked out before the call, so the model predicts the result instead of following
            // it.
            bool bExists = std::any_of(m.folders.begin(), m.folders.end(),
                                       [&](const auto& f) { return SameName(f.second, n); });
            FOLDER f = Folder(n.c_str());
            SHORT s = EngineCreateRecord(RT_WIPFOLDER, &f, &task, fm);
            ASSERT_EQ(s, bExists ? ENGINE_S_DUPLICATE : ENGINE_S_OKAY) << n;
            if (s == ENGINE_S_OKAY) {
                LONG a = 0;
                EngineGetAddress(&a, &task, fm);
                m.folders[a] = n;
            }
        } else if (op < 55 && !folderIds.empty()) {
            LONG owner = folderIds[(size_t)pick((int)folderIds.size())];
            std::string client = name();
            TIMEFORM t = TimeForm(client.c_str(), "Audit");
            ASSERT_EQ(EngineSetOwner(SET_FM_WIPFORMS, owner, &task, fm), ENGINE_S_OKAY);
            ASSERT_EQ(EngineCreateRecord(RT_TIMEFORM, &t, &task, fm), ENGINE_S_OKAY);
            ASSERT_EQ(EngineConnect(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
            LONG a = 0;
            EngineGetAddress(&a, &task, fm);
            m.forms[a] = client;
            m.members[owner].push_back(a);
        } else if (op < 68 && !formIds.empty()) {
            LONG form = formIds[(size_t)pick((int)formIds.size())];
            ASSERT_EQ(EngineSetAddress(form, &task, fm), ENGINE_S_OKAY);
            ASSERT_EQ(EngineFindOwner(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
            LONG owner = 0;
            EngineGetAddress(&owner, &task, fm);
            // The folder was current a moment ago, yet the delete or connect that follows is meant
            // for the form, so this call must leave the form current.
            ASSERT_EQ(EngineDisconnect(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
            auto& list = m.members[owner];
            ASSERT_NE(std::find(list.begin(), list.end(), form), list.end());
            list.erase(std::find(list.begin(), list.end(), form));
            // With a single folder the form is always deleted. Otherwise the target may be the
            // folder it came from, which moves the form to the end of that list.
            if (pick(2) || folderIds.size() < 2) {
                ASSERT_EQ(EngineDelete(&task, fm), ENGINE_S_OKAY);
                m.forms.erase(form);
            } else {
                LONG to = folderIds[(size_t)pick((int)folderIds.size())];
                ASSERT_EQ(EngineSetOwner(SET_FM_WIPFORMS, to, &task, fm), ENGINE_S_OKAY);
                ASSERT_EQ(EngineConnect(SET_FM_WIPFORMS, &task, fm), ENGINE_S_OKAY);
                m.members[to].push_back(form);
            }
        } else if (op < 80 && !formIds.empty()) {
            LONG form = formIds[(size_t)pick((int)formIds.size())];
            std::string client = name();
            ASSERT_EQ(EngineSetAddress(form, &task, fm), ENGINE_S_OKAY);
            // Changes the form's place in the key but not in its folder, where connection order
            // counts, so only the name is updated in the model.
            ASSERT_EQ(EngineWriteField(FLD_TIME_CLIENT, NameKey(client).b, &task, fm), ENGINE_S_OKAY);
            m.forms[form] = client;
        } else if (op < 88 && !folderIds.empty()) {
            LONG folder = folderIds[(size_t)pick((int)folderIds.size())];
            ASSERT_EQ(EngineSetAddress(folder, &task, fm), ENGINE_S_OKAY);
            // A folder with members must be refused and left as it was, so the model changes only
            // when the list is empty.
            bool bEmpty = m.members[folder].empty();
            ASSERT_EQ(EngineDelete(&task, fm), bEmpty ? ENGINE_S_OKAY : ENGINE_S_HASMEMBERS);
            if (bEmpty) {
                m.folders.erase(folder);
                m.members.erase(folder);
            }
        } else if (!folderIds.empty()) {
            /* A member walk that is interrupted by a write and then goes on. */
            LONG folder = folderIds[(size_t)pick((int)folderIds.size())];
            const auto& want = m.members[folder];
            ASSERT_EQ(EngineSetOwner(SET_FM_WIPFORMS, folder, &task, fm), ENGINE_S_OKAY);
            std::vector<LONG> got;
            for (SHORT s = EngineFirstMember(SET_FM_WIPFORMS, &task, fm); s == ENGINE_S_OKAY;
                 s = EngineNextMember(SET_FM_WIPFORMS, &task, fm)) {
                LONG a = 0;
                EngineGetAddress(&a, &task, fm);
                got.push_back(a);
                // Rewrites the second member in the middle of the walk. Its key entry moves, but
                // the member order must not, so the walk still has to give the list unchanged.
                if (got.size() == 2) {
                    TIMEFORM t = TimeForm("Interloper", "Audit");
                    t.lRate = step;
                    ASSERT_EQ(EngineWriteRecord(&t, &task, fm), ENGINE_S_OKAY);
                    m.forms[a] = "Interloper";
                }
            }
            ASSERT_EQ(got, want);

            /* A key walk over duplicates, interrupted by a write to the entry
            ** it stands on, goes on after that entry. */
            std::vector<LONG> keys;
            EngineFindKey(KEY_TIME_CLIENT, nullptr, &task, fm);
            while (EngineNextKey(KEY_TIME_CLIENT, &task, fm) == ENGINE_S_OKAY) {
                LONG a = 0;
                EngineGetAddress(&a, &task, fm);
                keys.push_back(a);
                if (keys.size() % 3 == 0) {
                    // Keeps the client name, so the entry is rewritten without changing its place.
                    // A new name could move it, and the walk might then meet it twice or miss it.
                    TIMEFORM t = TimeForm(m.forms[a].c_str(), "Audit");
                    t.lRate = step;
                    ASSERT_EQ(EngineWriteRecord(&t, &task, fm), ENGINE_S_OKAY);
                }
            }
            ASSERT_EQ(keys, KeyOrder(m.forms));
        }

        /* Compare the keys and every folder's members. */
        ASSERT_EQ(KeyWalk(KEY_WIPFOLDER), KeyOrder(m.folders));
        ASSERT_EQ(KeyWalk(KEY_TIME_CLIENT), KeyOrder(m.forms));
        for (const auto& [folder, list] : m.members)
            ASSERT_EQ(Members(SET_FM_WIPFORMS, folder, fm), list) << "folder " << folder;
    }
    // Closes the levels still open, one commit for each copy left.
    while (!saved.empty()) {
        ASSERT_EQ(EngineCommit(), ENGINE_S_OKAY);
        saved.pop_back();
    }
    // Guards against a run that agrees only because almost nothing was stored.
    EXPECT_GT(m.forms.size(), 5u);
}

} // namespace
