/*
** The closing date read from the closing settings record of a real
** database: no record, no year-end date, before the first close and after
** a close, at a month end and at the year end.
*/
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "fields_fixture.h"
#include "kit/store_host.h"
#include "platform/atoms.h"
#include "platform/memory.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/integrity.h"
#include "store/records.h"

namespace {

class ClosingDate : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        /* The settings hold at most 49 characters of the database path. */
        char szTemplate[] = "/tmp/cxfieldsXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        dbDir = szTemplate;
        ASSERT_EQ(EngineCreateDatabases(dbDir.c_str()), 0);
        WritePrivateProfileString("Database", "Path", dbDir.c_str(), "cardinex.ini");
        KitInstallStoreHost();   /* the store finds the directory as the program does */
        dbnEndRun();   /* the next open reads the new path */
    }

    void TearDown() override
    {
        dbnEndRun();
        std::filesystem::remove_all(dbDir);
        FieldsTest::TearDown();
    }

    /* Writes (or rewrites) the closing settings with these dates ("" empty). */
    void Store(const char* yearEnd, const char* lastClosed)
    {
        HLOCAL h = LocalAlloc(LHND, RequestInfo(RQ_CLOSINGSETTINGS)->cbBlock);
        BYTE* b = static_cast<BYTE*>(LocalLock(h));
        SHORT code = RQ_CLOSINGSETTINGS;
        std::memcpy(b, &code, sizeof code);
        CLOSINGSETTINGS cs{};
        std::memcpy(cs.achYearEnd, yearEnd, std::strlen(yearEnd));
        std::memcpy(cs.achLastClosed, lastClosed, std::strlen(lastClosed));
        std::memcpy(b + REQPLAIN_RECORD, &cs, sizeof cs);
        LocalUnlock(h);
        if (!bStored)
            EXPECT_EQ(dbv_Write(h), DBV_OK);
        else
            EXPECT_EQ(dbv_Update(h), DBV_OK);
        bStored = true;
        LocalFree(h);
    }

    bool bStored = false;
    std::string dbDir;
};

TEST_F(ClosingDate, WithoutAYearEndDateItWarnsAndAnswersMinusOne)
{
    char buf[UNITS_DATE_TEXT] = "unset";
    EXPECT_EQ(GetClosingDate(hDlg, buf), -1);
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.shown[0].text;
    EXPECT_EQ(boxes.shown[0].text, "Your year ending date has not yet been set.\nSelect Closing info.");
    EXPECT_EQ(boxes.shown[0].flags, MB_OK | MB_ICONEXCLAMATION);

    Store("", "20240131");
    EXPECT_EQ(GetClosingDate(hDlg, buf), -1);
    ASSERT_EQ(boxes.shown.size(), 2u) << boxes.shown.back().text;
}

TEST_F(ClosingDate, TheNextMonthEndAfterTheLastCloseOrBeforeToday)
{
    struct Case {
        const char* yearEnd;
        const char* lastClosed;
        int result;
        const char* closing;
    };
    const Case cases[] = {
        {"20241231", "", 0, "02/29/24"},           /* today 03/15/24: the month before */
        {"20241231", "20240131", 0, "02/29/24"},
        {"20241231", "20241130", 1, "12/31/24"},
        {"20240630", "20241231", 0, "01/31/25"},   /* December to January */
    };
    for (const Case& c : cases) {
        Store(c.yearEnd, c.lastClosed);
        char buf[UNITS_DATE_TEXT] = {};
        EXPECT_EQ(GetClosingDate(hDlg, buf), c.result) << c.lastClosed;
        EXPECT_STREQ(buf, c.closing) << c.lastClosed;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
