// A signal that ends the process by its default action (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT: Ctrl-C, kill, timeout, a closed terminal, Ctrl-\; and
// SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE, SIGABRT,
// SIGIO, SIGPWR, SIGSTKFLT and the real-time signals, however they come)
// ends the command as it ends any program, after the temporary files it
// has made are removed: a render stopped at any moment leaves no hidden
// partial picture beside its output.
//
// Left to the system are the signals that report a fault of the program
// itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS): one of them
// blocked would end the process at once anyway, without the report a
// debugger or a sanitizer makes of it. So does abort(), which unblocks
// SIGABRT in its own thread: only a SIGABRT sent from outside is taken.
//
// A file-size limit (ulimit -f) would end the process with SIGXFSZ in the
// middle of a write; that signal is ignored instead, so the write fails
// with EFBIG and ends the command as any failed write does (the temporary
// file removed, exit code 4).
//
// The signals are blocked in every thread and taken by one thread that
// waits for them, so removing the files is ordinary code that shares a
// lock with the code making and renaming them: no file is ever made and
// not yet listed, or renamed and still listed, when a signal is acted on.
// SIGPIPE alone stays unblocked: the system sends it to the thread whose
// write found no reader, where a blocked one would be lost; a handler
// there passes it on to the waiting thread and waits to be ended. A signal
// the command was started with ignored (nohup) stays ignored.
#pragma once

#include <string>

namespace ombrix_render {

// Called first in main, before any other thread starts.
void RemoveTemporaryFilesOnInterrupt();

// mkstemp(NAME) with the file listed for removal on an interrupt; -1 with
// errno set when it cannot be made.
int CreateTemporaryFile(std::string* name);

// Renames a listed file over TO, or removes it; either way it is no
// longer listed. False with errno set when the rename fails (the file is
// then still there and listed).
bool RenameTemporaryFile(const std::string& name, const std::string& to);
void RemoveTemporaryFile(const std::string& name);

}  // namespace ombrix_render
