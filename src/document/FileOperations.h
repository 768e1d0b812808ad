#pragma once
// The operations on the file system that saving a document performs, each one call. The
// system's own are the default; a caller may pass another set (a test fails or stops a save at
// any one of its steps with it). Every operation returns 0 or the system's error number, and a
// failed operation has changed nothing.
#include <cstddef>
#include <string>

class TFileOperations {
public:
  virtual ~TFileOperations() = default;
  // Creates a new, empty file for writing and gives its descriptor; EEXIST when the name is
  // taken (also by a directory or a link), nothing is then touched.
  virtual int CreateNew(const std::string& AName, int& AFd);
  // Writes up to ASize bytes and tells how many were written.
  virtual int Write(int AFd, const char* AData, size_t ASize, size_t& AWritten);
  // Flushes the file's content to the disk.
  virtual int Sync(int AFd);
  virtual int Close(int AFd);
  // Moves a file to a name that must be free: EEXIST when it is taken, so nothing is replaced.
  virtual int Move(const std::string& AOldName, const std::string& ANewName);
  // Gives an existing file a second name, which must be free.
  virtual int Link(const std::string& AExisting, const std::string& ANewName);
  // Moves a file over ANewName in one step: ANewName names the old file until it names this one.
  virtual int Replace(const std::string& AOldName, const std::string& ANewName);
  virtual int Delete(const std::string& AName);
  // Makes the changes of names in a directory durable.
  virtual int SyncDirectory(const std::string& ADir);
};

// The operating system's operations.
TFileOperations& SystemFileOperations();
