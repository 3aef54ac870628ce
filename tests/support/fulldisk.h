#pragma once

// A drive that has run out of space, for the databases of one test program: install() puts a file
// system layer in front of SQLite's own (it passes everything through), and while a FullDisk is
// alive every write and every growth of a database's shared memory fails as a full drive fails
// them: SQLITE_FULL for a write, an I/O error with ENOSPC for the shared memory (what a start on
// a full drive meets first).

class FullDisk
{
public:
    // Makes the layer SQLite's default; databases opened from then on go through it. Once per
    // program, before the databases a test fills up are opened.
    static void install();

    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
};
