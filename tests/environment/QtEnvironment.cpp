#include <QApplication>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// One QApplication for the whole test program, made before the first test and
// destroyed after the last. Left to static destruction at exit, it would
// outlive the registries of Qt's input devices and crash the program there.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qApp == nullptr) {
            application = std::make_unique<QApplication>(argc, argv.data());
        }
    }
    void TearDown() override { application.reset(); }

private:
    int argc = 1;
    char name[15] = "platform_tests";
    std::array<char*, 2> argv{name, nullptr};
    std::unique_ptr<QApplication> application;
};

// Google Test owns the environments added to it.
[[maybe_unused]] const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(
        new QtEnvironment); // NOLINT(cppcoreguidelines-owning-memory)

} // namespace
