#pragma once
// The document file: reading it into a new root, and saving a root through a temporary file
// with up to ten numbered backups of the earlier versions.
#include <string>
#include <string_view>

#include "platform/Object.h"

class TComponent;

// Reads the whole file and returns the new root (no owner). Raises an Exception when the file
// cannot be opened or read, or when its text cannot be read into objects (then nothing of the
// partly read document is left).
TComponent* LoadDocument(const std::string& FileName);

// The class-lookup of the document reader: the registered class of that name, letter case
// ignored, or nullptr.
TClass FindComponentClass(std::string_view ClassName);

// Writes Root and everything it owns completely into a new temporary file in the current
// directory and flushes it to disk; only then shifts FileName and its backups by one
// generation and gives the temporary file FileName. Raises an Exception (naming the file and
// the system's reason) when the temporary file cannot be created or written; FileName and its
// backups are then untouched and the partial temporary file is removed.
void SaveDocument(const std::string& FileName, TComponent* Root);

// Shifts generation N of FileName and all older ones up by one as far as they exist without a
// gap (generation 10 is deleted), and returns the name of generation N, which is then free.
std::string RotateBackups(const std::string& FileName, int N);

// Generation N of FileName: FileName itself for 0, else "<FileName>.bak.<N>".
std::string BackupName(const std::string& FileName, int N);

// The first name "<Dir>/<Prefix><counter of at least five digits>.tmp", counting from 0, under
// which no file exists.
std::string GetTempFileName(const std::string& Dir, const std::string& Prefix);

// A regular file of that name exists (a directory does not count).
bool FileExists(const std::string& FileName);
