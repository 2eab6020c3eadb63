// Each window test starts with nothing remembered: what one test's window
// kept (its place and size, the recent folders) never reaches the next.
#pragma once

#include <QSettings>

#include <gtest/gtest.h>

class TFreshSettingsEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        for (const char* program : {"axismap", "axismap-plan", "axismap-view"})
            QSettings(QStringLiteral("axismap"), QString::fromLatin1(program)).clear();
    }
};
