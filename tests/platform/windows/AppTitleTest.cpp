/*
 * Runs program paths through applicationTitle: directories go, the name ends at its first dot and
 * capitals after the first character become small, so /home/ÄRGER/ÜBUNG.EXE gives Übung and
 * .versteckt gives nothing.
 */
#include "platform/windows/AppTitle.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ApplicationTitle, FileNameCutAtItsFirstDotWithTheFirstCharacterKeepingItsCase) {
    const std::pair<QString, QString> cases[] = {
        {"REAKTION.V2.EXE", "Reaktion"},
        {"reaktion", "reaktion"},
        {"/usr/bin/blitzstopp", "blitzstopp"},
        {"/opt/BLITZSTOPP", "Blitzstopp"},
        {"./Blitz.Stopp", "Blitz"},
        {"/home/ÄRGER/ÜBUNG.EXE", "Übung"},
        {"/usr/games/.versteckt", ""},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(platform::applicationTitle(path), title) << path.toStdString();
    }
}

} // namespace
