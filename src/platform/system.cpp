// The desktop services of system.h. SDL answers the folder questions (it
// needs no initialisation for them); the pictures folder follows the XDG
// user-dirs convention; the signals only raise a flag, the one thing a
// signal handler may safely do.
#include "platform/system.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace platform {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int) { stopSignal = 1; }

std::string WithSeparator(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// The value of XDG_PICTURES_DIR in the user-dirs file: a quoted path in
// which "$HOME" stands for the home folder.
std::string PicturesFromUserDirs() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const std::string base = configHome && *configHome ? configHome : Home() + "/.config";
  std::ifstream file(base + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(file, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
    return value;
  }
  return "";
}

}  // namespace

std::string PrefPath() {
  char* path = SDL_GetPrefPath("", "vernalia");
  if (!path) return "";
  std::string result = path;
  SDL_free(path);
  return WithSeparator(result);
}

std::string ExecutableFolder() {
  char* path = SDL_GetBasePath();
  if (!path) return "";
  std::string result = path;
  SDL_free(path);
  return WithSeparator(result);
}

std::string PicturesFolder() {
  std::error_code error;
  const char* env = std::getenv("XDG_PICTURES_DIR");
  std::string folder = env && *env ? env : PicturesFromUserDirs();
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
    const std::string home = Home();
    if (home.empty()) return "";
    folder = std::filesystem::is_directory(home + "/Pictures", error) ? home + "/Pictures" : home;
  }
  return WithSeparator(folder);
}

bool DisplayAvailable() {
#if defined(__unix__) && !defined(__APPLE__)
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
#else
  return true;
#endif
}

namespace {

std::string& NoDisplayLine() {
  static std::string line = "No display answered (DISPLAY or WAYLAND_DISPLAY names none that runs).";
  return line;
}

}  // namespace

void SetNoDisplayText(std::string text) { NoDisplayLine() = std::move(text); }

const std::string& NoDisplayText() { return NoDisplayLine(); }

void CatchStopSignals() {
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
}

bool StopSignalled() { return stopSignal != 0; }

void ClearStopSignal() { stopSignal = 0; }

}  // namespace platform
