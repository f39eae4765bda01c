// Program entry: read the command line, find the data, open the one window
// "Vernalia" with its 30 ms tick, and run until the player (or the desktop
// session) ends it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/main_window.h"
#include "game/battlefield.h"
#include "game/garden.h"
#include "locale/catalogue.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "resources/resources.h"
#include "store/notice.h"

namespace {

constexpr int kShowNormal = 1;
// Nothing could be shown: whatever started the game must not take this
// for a normal end.
constexpr int kNoWindowExitCode = 1;

std::string ProgramName(const char* argv0) {
  if (!argv0 || !*argv0) return "vernalia";
  return std::filesystem::path(argv0).filename().string();
}

// Speaks the language `line` and the environment ask for, from the data
// folder `line` names (or the usual one), for the messages before the
// window.
void StartLanguageOf(const app::CommandLine& line) {
  if (!line.dataDir.empty()) setenv("VERNALIA_DATA", line.dataDir.c_str(), 1);
  // A data folder named but missing holds no catalogue: the installed
  // one's still says what is wrong.
  if (const std::string named = app::NamedDataFolder(); !named.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(named, error)) unsetenv("VERNALIA_DATA");
  }
  std::string ignored;
  if (app::EnterDataFolder()) locale::StartLanguage(line.language, ignored);
}

int RefuseUsage(const std::string& program, const app::CommandLine& line) {
  StartLanguageOf(line);
  std::fputs(app::UsageText(program, line).c_str(), stderr);
  return app::kUsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
  const app::CommandLine line =
      app::ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (line.action) {
    case app::CommandLine::Action::PrintHelp: {
      // In the player's language, whose catalogue lies in the data folder.
      StartLanguageOf(line);
      std::fputs(app::HelpText(program).c_str(), stdout);
      return 0;
    }
    case app::CommandLine::Action::PrintVersion:
      std::fputs(app::VersionText().c_str(), stdout);
      return 0;
    case app::CommandLine::Action::Usage: return RefuseUsage(program, line);
    case app::CommandLine::Action::Run: break;
  }
  // The same road as the environment variable, which it overrides.
  if (!line.dataDir.empty()) setenv("VERNALIA_DATA", line.dataDir.c_str(), 1);
  // A folder named on purpose, on the command line or in the environment,
  // must exist: falling back to the installed data would hide the typo.
  if (const std::string named = app::NamedDataFolder(); !named.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(named, error)) {
      app::CommandLine refused = line;
      refused.action = app::CommandLine::Action::Usage;
      refused.errorFormat = locale::N_("no data folder '%1'");
      refused.errorSubject = named;
      return RefuseUsage(program, refused);
    }
  }

  // The data files are named relative to the working directory.
  app::EnterDataFolder();
  resources::SetDataFolderNote(app::SearchedDataFolders());
  // Before anything is drawn or said: every text after this is in it.
  std::string languageWarning;
  locale::StartLanguage(line.language, languageWarning);
  if (!languageWarning.empty()) store::Report("warning: " + languageWarning);
  platform::SetNoDisplayText(
      locale::TrUtf8("No display answered (DISPLAY or WAYLAND_DISPLAY names none that runs)."));
  // Before the window exists, so the platform leaves these signals to us.
  platform::CatchStopSignals();
  if (!platform::DisplayAvailable()) {
    platform::ShowMessageBox(locale::TrUtf8("Error").c_str(), locale::TrUtf8("Can't create window").c_str());
    return kNoWindowExitCode;
  }
  static OMainWindow window;
  window.SetTickPeriod(30);
  if (!window.Create("Vernalia", "OMainWindow", 800, 600, kShowNormal)) return kNoWindowExitCode;
  // The saved screen mode is read by now; the game screen applies it
  // when it is first shown, after the intro.
  if (window.gameScreen && (line.windowed || line.fullScreen)) {
    window.gameScreen->fullScreen = line.fullScreen;
  }
  // A garden asked for replaces whatever game would have come next.
  if (window.gameScreen && (line.garden != 0 || line.daily)) {
    window.gameScreen->RequestGarden(line.daily ? game::TodaysGarden() : line.garden);
  }
  window.Show();
  return window.Run();
}
