/*
 * Checks that a new CBvUpdater starts with status OK, its own object name, the config it was
 * given, a fresh error record with component index 255, and no resource, command line or progress,
 * and that it hands back a resource it was given.
 */
#include "engine/updater.h"

#include <gtest/gtest.h>

#include "app/config_info.h"
#include "app/error_record.h"
#include "text/resource.h"

TEST(Updater, ConstructionCreatesAFreshErrorRecord) {
    CBvConfigInfo config;
    CBvUpdater engine(&config);
    EXPECT_EQ(engine.GetStatus(), ERR_OK);
    EXPECT_EQ(engine.GetObjectName(), "CBvUpdater");
    EXPECT_EQ(engine.GetConfig(), &config);
    ASSERT_NE(engine.GetErrorRecord(), nullptr);
    EXPECT_EQ(engine.GetErrorRecord()->GetComponentIndex(), 255);
    EXPECT_EQ(engine.GetResource(), nullptr);
    EXPECT_EQ(engine.GetCommandLine(), nullptr);
    EXPECT_EQ(engine.GetProgress(), nullptr);
}

TEST(Updater, KeepsTheLinksItIsGiven) {
    // Both text lookups fail with ERR_TEXT_LOAD; only the pointer the engine keeps is checked.
    class NoTexts : public CBvResource {
    public:
        int32_t GetDeviceErrorText(uint16_t, std::wstring&, bool) override { return ERR_TEXT_LOAD; }
        int32_t GetProductText(int32_t, std::wstring&) override { return ERR_TEXT_LOAD; }
    } resource;
    CBvConfigInfo config;
    CBvUpdater engine(&config);
    engine.SetResource(&resource);
    EXPECT_EQ(engine.GetResource(), &resource);
    // A subclass still reports the base's object name.
    EXPECT_EQ(resource.GetObjectName(), "CBvResource");
}
