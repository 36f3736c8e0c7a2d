#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace er {

class World;
class RecordingAudio;
class RecordingBrowser;
class Renderer;

// Thrown by a command for an unknown command, object, field or handler, or a
// malformed line; the message names what was wrong.
struct ConsoleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The headless console: one command per line, queries print one line each
// (`log`, `urls` and `pref dump` one line per entry). Scripts written in it
// are the game's replays and end-to-end tests.
class Console {
 public:
  struct Parts {
    World& world;
    RecordingAudio& audio;
    RecordingBrowser& browser;
    Renderer& renderer;
  };
  explicit Console(Parts parts);

  // A command: takes the words after its name, returns the lines it prints.
  using Command = std::function<std::vector<std::string>(const std::vector<std::string>& args)>;
  // Adds a command (other subsystems add theirs, e.g. the advert network's).
  void addCommand(const std::string& name, std::string usage, Command fn);

  // Runs every line of `in`. In script mode an error stops the run with exit
  // status 2 and a failed `expect` with 1; interactively errors are reported
  // and the run goes on. Returns the exit status.
  int run(std::istream& in, std::ostream& out, std::ostream& err, bool scriptMode);

  // Runs one line; returns its output lines. Throws ConsoleError.
  std::vector<std::string> execute(const std::string& line);

  std::string help() const;

 private:
  Parts p_;
  struct Entry {
    std::string usage;
    Command fn;
  };
  std::map<std::string, Entry> commands_;
  void addBuiltins();
  void addFlowCommands();
  void addInspectCommands();
  void addPrefCommands();
  void addOutputCommands();
};

}  // namespace er
