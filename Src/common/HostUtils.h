// Small services of the library frame: the PJL text filter, the host description
// of the start-up log line and the job comments, the library's own folder and the
// time stamp of dump-file names.
#pragma once

#include "pdls/pjl/PJLText.h" // ReplaceInvalidPJLChars, kept beside the PJL context
#include "platform/platform.h"

#include <cstdio>
#include <string>

// Number of processors of the host.
int GetHostNumberOfProcessors();

// Writes the processor architecture and its type, level and revision as one
// NUL-terminated line into out, cut to size - 1 characters (nothing when size is 0).
void GetHostProcessorArchitecture(char* out, unsigned size);

// Writes a one-line description of the operating system into out, cut to
// size - 1 characters; returns the number of characters written.
unsigned GetHostOperatingSystem(char* out, unsigned size);

// The folder of the given module's file (see platform::GetModuleFileName) up to
// and including its last "/", or empty when the path cannot be found or is 5119
// characters or longer.
void GetModuleFolder(platform::ModuleHandle module, std::string& folder);

// The folder of the library's own module.
void GetLibraryFolder(std::string& folder);

// out = path with "_" and the local time as 14 digits (YYYYMMDDhhmmss) inserted
// before the extension of the file name, or appended when the file name (the last
// component of the path) has no ".".
void AddTimestampToFileName(std::string path, std::string& out);

// The same with a given stamp text.
void InsertTimestampIntoFileName(const std::string& path, const std::string& stamp,
                                 std::string& out);

// Creates a job's raw dump file as a new file open for writing bytes: path
// with the local time stamped in as AddTimestampToFileName does. When that name
// is taken (by a job started in the same second, or a file left from before),
// "_2", "_3", ... follow the stamp, before the extension
// (dump_20260102030405_2.prn), up to the first free name, so that no job
// overwrites or shares another's copy. NULL when no file can be created.
std::FILE* CreateDumpFile(const std::string& path);
