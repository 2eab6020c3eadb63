// The window tests run inside one application object, offscreen unless the
// caller chose a platform.
#include "support/fresh_settings.h"
#include "support/private_settings.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const TPrivateSettings settings;
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TFreshSettingsEachTest);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
