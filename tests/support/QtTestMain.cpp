// Test entry for code that needs a Qt application object. Tests run headless unless
// QT_QPA_PLATFORM says otherwise, also while CTest lists them; a program whose tests need one
// platform names it in ORVANE_TEST_PLATFORM, and that one is used whatever the environment says.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
#ifdef ORVANE_TEST_PLATFORM
    qputenv("QT_QPA_PLATFORM", ORVANE_TEST_PLATFORM);
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
