/*
** A test fixture that registers the application's resource module for each
** test and puts the previous registration back afterwards.
*/
#pragma once

#include <gtest/gtest.h>

#include "platform/resource.h"
#include "resources/app.h"

class AppResources : public ::testing::Test {
protected:
    void SetUp() override { m_previous = PlatformSetResourceModule(CxAppResources()); }
    void TearDown() override { PlatformSetResourceModule(m_previous); }

private:
    const ResourceModule* m_previous = nullptr;
};
