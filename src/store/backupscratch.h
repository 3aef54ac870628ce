#pragma once

// The scratch folder a backup is written in: beside its destination, so the finished file is put in
// place by one rename. A backup that is killed on the way leaves it there, so each scratch folder is
// first noted in Velka's private folder of restore points; the next start removes what the notes of
// ended processes name.

#include <QString>

class BackupScratch
{
public:
    static inline const QString notePrefix = QStringLiteral("velka-backup-scratch-");

    // Makes ".velka-backup-<pid>-XXXXXX" in folder (readable by its owner only), noted in the
    // folder notes first; with no notes folder it isn't noted. Throws BackupFileError.
    BackupScratch(const QString &folder, const QString &notes);
    // Removes the scratch file with its companions, the scratch folder and the note.
    ~BackupScratch();
    BackupScratch(const BackupScratch &) = delete;
    BackupScratch &operator=(const BackupScratch &) = delete;

    // "velka-backup.sqlite" in the scratch folder.
    QString file() const;

    // Removes the scratch folders the notes in notes name whose process has ended (or whose note
    // can't be read), and those notes; a note whose folder isn't there (a drive not mounted) stays
    // for a later start. Only a scratch folder's own files are removed. Every failure is ignored.
    static void removeLeftovers(const QString &notes);
    // The same in the folder of restore points.
    static void removeLeftovers();

private:
    QString m_folder;
    QString m_note;
};
