#pragma once
// The one way the program starts another program: a program path and its
// arguments as separate texts (never one command line split at blanks, never
// through a shell, so a path with blanks stays one argument and nothing in an
// argument can run a second command), a working folder, and whether to wait.
//
// While a start waits for its program to end, the window stays responsive
// and commands run nested inside the wait.  The starter therefore tells
// which programs are being awaited, so that the commands that would pull the
// drawing away from under the waiting caller can refuse to run.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kalviro {

enum class StartError {
  None,
  ProgramNotFound,   // no such file, or not on the search path
  PathNotFound,      // a folder on the way to the program does not exist
  InvalidParameter,  // e.g. an empty program name
  BadPathName,       // a path too long or looping through links
  FolderNotFound,    // the working folder does not exist
  Other,             // anything else; systemError holds the code
};

struct StartResult {
  bool started = false;        // the process was created
  StartError error = StartError::None;
  int systemError = 0;         // errno behind a failed start, 0 when unknown
  // Only after a wait: how the program ended.  Nobody is told about a
  // failing program here; callers look at what it wrote.
  bool waited = false;
  int exitCode = 0;
  bool crashed = false;        // ended by a signal, or broken off at shutdown
  int signal = 0;              // the signal that ended it; 0 when none or unknown
  // The user stopped the awaited program: the wait ended as after a failed
  // start (started is false), so that the caller does not take the half
  // written output for a result.  No failure message is due.
  bool stopped = false;
};

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;

  // Starts `program` with `args` in `workingFolder` (empty: the current
  // folder of this process).  With `wait`, returns only when the program
  // has ended; without, returns as soon as it has been created.
  virtual StartResult start(const std::string& program, const std::vector<std::string>& args,
                            const std::string& workingFolder, bool wait) = 0;

  // Ends every awaited program together with every process it started (its
  // whole process group); each wait then ends with `stopped`.  False when
  // nothing was awaited or this starter cannot stop programs.
  virtual bool stopAwaited() { return false; }

  // Brings the main window to the top: after a wait, or after the message of
  // a start that was to be waited for, the user has been looking elsewhere.
  virtual void raiseMainWindow() {}

  // Something else the program waits for as it waits for a started program
  // (a plot window the user has to close): while the scope lives it is
  // named among the awaited programs, so that the same commands refuse to
  // run, and stopForeignWaits() ends it with `stop`.
  class ForeignWait {
   public:
    ForeignWait(ProgramStarter& starter, std::string name, std::function<void()> stop);
    ~ForeignWait();
    ForeignWait(const ForeignWait&) = delete;
    ForeignWait& operator=(const ForeignWait&) = delete;

   private:
    ProgramStarter& starter_;
  };
  // Ends every foreign wait; false when there was none.
  bool stopForeignWaits();

  // True while at least one start waits for its program.
  bool isWaiting() const { return !waited_.empty(); }
  // The programs being awaited, the first-started first (a start made
  // during a wait waits inside the first one).
  const std::vector<std::string>& waitedPrograms() const { return waited_; }

 protected:
  ProgramStarter() = default;
  ProgramStarter(const ProgramStarter&) = delete;
  ProgramStarter& operator=(const ProgramStarter&) = delete;

  // Marks `program` as awaited for the lifetime of the scope.
  class WaitScope {
   public:
    WaitScope(ProgramStarter& starter, std::string program) : starter_(starter) {
      starter_.waited_.push_back(std::move(program));
    }
    ~WaitScope() { starter_.waited_.pop_back(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

   private:
    ProgramStarter& starter_;
  };

 private:
  std::vector<std::string> waited_;
  std::vector<std::function<void()>> foreignStops_;
};

// Where a program would be started from, or why it cannot be.
struct ProgramLookup {
  std::string path;  // the file that would be executed
  StartError error = StartError::None;
  int systemError = 0;
};

// Checks what the start will need before a process is created, so that a
// failure can be told precisely: the working folder must be a folder; a
// program with a "/" is taken as a path (a relative one below the working
// folder, where the new process will look for it), one without is looked up
// on `searchPath` (the PATH list, ':'-separated; empty entries are skipped);
// the file must be a regular file that may be executed.
ProgramLookup lookUpProgram(std::string_view program, std::string_view workingFolder,
                            std::string_view searchPath);

// The file a program given with a "/" is started from: the path itself
// when absolute, below `workingFolder` when relative (the new process
// resolves it after changing into that folder).  Empty for a bare name,
// which is looked up on the search path.
std::string programFileToTry(std::string_view program, std::string_view workingFolder);

// The error kind that an errno of a failed start stands for.
StartError startErrorFromErrno(int code);

// The errno whose system text ends `message` (e.g. "...: Exec format
// error"), 0 when none does.  For failures that a toolkit only reports as
// text.
int errnoFromMessage(std::string_view message);

}  // namespace kalviro
