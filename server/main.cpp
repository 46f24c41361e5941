// vellimorsk-server: the game's web server. See --help for its settings.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "server/game_server.h"
#include "server/server_settings.h"

int main(int argc, char** argv) {
  using namespace vk::server;

  ServerSettings settings;
  try {
    settings = ServerSettings::Parse(std::vector<std::string>(argv + 1, argv + argc),
                                     [](const char* name) { return std::getenv(name); });
  } catch (const SettingsError& error) {
    std::fprintf(stderr, "vellimorsk-server: %s\n", error.what());
    return 2;
  }
  if (settings.helpRequested) {
    std::fputs(ServerSettings::HelpText().c_str(), stdout);
    return 0;
  }

  Logger logger(settings.logLevel);
  for (const std::string& warning : settings.warnings) logger.Warning(warning);

  // SIGINT and SIGTERM are taken by one thread that stops the server; every other thread,
  // started after this point, inherits the blocked mask and never sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  try {
    GameServer server(settings, logger);
    const int port = server.Bind();
    std::atomic<bool> finished{false};
    std::thread stopper([&server, &logger, &finished, stopSignals] {
      int received = 0;
      sigwait(&stopSignals, &received);
      if (finished) return;
      logger.Info("stopping");
      // A stop that comes before the server has started serving does nothing, and a signal can come
      // that early (a script that stops the server as soon as it has read the address): repeat it
      // until serving has ended.
      while (!finished) {
        server.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    // The first line on standard output tells scripts and tests where the server is.
    std::printf("vellimorsk-server listening on %s://%s:%d\n", server.Scheme(), settings.listenHost.c_str(), port);
    std::fflush(stdout);
    const bool served = server.Run();
    finished = true;
    // The stopper may still be inside Stop, or never have been woken (serving failed); wake
    // it either way and wait, so it never touches the server after it is gone.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    if (!served) {
      logger.Error("serving stopped on an error");
      return 1;
    }
  } catch (const StartupError& error) {
    logger.Error(error.what());
    return 1;
  }
  logger.Info("stopped");
  return 0;
}
