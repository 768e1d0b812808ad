#pragma once
// The document file: reading it into a new root, and saving a root through a temporary file
// with up to ten numbered backups of the earlier versions.
#include <string>
#include <string_view>

#include "platform/Object.h"

class TComponent;
class TFileOperations;

// Reads the whole file and returns the new root (no owner). Raises an Exception when the file
// cannot be opened or read, or when its text cannot be read into objects (then nothing of the
// partly read document is left).
TComponent* LoadDocument(const std::string& AFileName);

// The class-lookup of the document reader: the registered class of that name, letter case
// ignored, or nullptr.
TClass FindComponentClass(std::string_view AClassName);

// Refuses (EWriteError, naming the file and the reason) a document whose text the reader would
// refuse, before any file is touched: for its size or its number of objects or values the
// reason gives the document's number and the reader's bound, for anything else (nesting) the
// reader's own reason. Otherwise writes ARoot and everything it owns completely into a new
// temporary file in the current directory (the first free name; the temporary files of earlier
// saves are left alone) and flushes it to disk; only then shifts the backups of AFileName by one
// generation and gives the temporary file AFileName. AFileName names the previous or the new
// document at every instant: the previous one gets the first backup's name as a second name
// before the new one replaces it in one step (where the file system has no hard links, it is
// moved to the first backup's name first). Raises an EInOutError (naming the file and the
// system's reason) when the temporary file cannot be created or written; AFileName and its
// backups are then untouched and the partial temporary file is removed. A failed move or
// deletion of an older backup is not reported. When the new document does not get AFileName
// (the previous document cannot be moved to the first backup's name, or the final move fails),
// raises an EInOutError naming AFileName, the system's reason and the temporary file, which
// stays and holds the new document; the previous document then still has AFileName or the
// first backup's name. No save deletes a temporary file it did not make. AFiles carries out
// every change on the file system.
void SaveDocument(const std::string& AFileName, TComponent* ARoot);
void SaveDocument(const std::string& AFileName, TComponent* ARoot, TFileOperations& AFiles);

// Shifts generation AGeneration of AFileName and all older ones up by one as far as they exist without a
// gap (generation 10 is deleted), and returns the name of generation AGeneration, which is then free.
std::string RotateBackups(const std::string& AFileName, int AGeneration);
std::string RotateBackups(const std::string& AFileName, int AGeneration, TFileOperations& AFiles);

// Generation AGeneration of AFileName: AFileName itself for 0, else "<AFileName>.bak.<AGeneration>".
std::string BackupName(const std::string& AFileName, int AGeneration);

// The first name "<ADir>/<APrefix><counter of at least five digits>.tmp", counting from 0, under
// which no file exists.
std::string GetTempFileName(const std::string& ADir, const std::string& APrefix);

// A regular file of that name exists (a directory does not count).
bool FileExists(const std::string& AFileName);
