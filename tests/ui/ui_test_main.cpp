// The window tests run inside one application object, offscreen unless the
// caller chose a platform. With AXISMAP_TEST_DECIMAL_COMMA set they must run
// in a locale whose decimal point is a comma, or not at all.
#include "support/fresh_settings.h"
#include "support/private_settings.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const TPrivateSettings settings;
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TFreshSettingsEachTest);
    QApplication application(argc, argv);
    if (std::getenv("AXISMAP_TEST_DECIMAL_COMMA") != nullptr && std::strcmp(localeconv()->decimal_point, ",") != 0) {
        std::fprintf(stderr, "the locale LC_ALL=%s has no decimal comma here\n", std::getenv("LC_ALL"));
        return 1;
    }
    return RUN_ALL_TESTS();
}
