#pragma once
#include <QString>
#include <QStringList>

namespace core {

// A settings file in the Windows profile format: [section] headers and key=value lines,
// section and key names compared without regard to letter case, no escaping. Writing a key
// keeps every other line as it was. Read as UTF-8 when the bytes are valid UTF-8, else as
// GB18030 (files written by the Windows build are in the ANSI code page), or as UTF-16 when
// the file starts with its byte-order mark.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    bool exists() const { return m_exists; }

    // The value with surrounding blanks removed (and one pair of matching quotes, as the
    // Windows profile functions do); the fallback when the section or key is missing.
    QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
    // The value as a decimal integer; the fallback when missing or not a number.
    int readInteger(const QString& section, const QString& key, int fallback) const;
    // An integer stored flag: 0 is false, any other number true; otherwise the fallback.
    bool readBool(const QString& section, const QString& key, bool fallback) const;
    bool hasKey(const QString& section, const QString& key) const;
    // Whether the file has a section of that name (it may hold no keys).
    bool hasSection(const QString& section) const { return findSection(section) >= 0; }

    // The keys of a section in file order, as written (comment lines left out); empty when
    // there is no such section.
    QStringList keys(const QString& section) const;

    // Sets a key in memory (adding the section or the key where needed).
    void writeString(const QString& section, const QString& key, const QString& value);
    // Removes a section with its header and every line up to the next section, in memory.
    // Returns whether there was one.
    bool removeSection(const QString& section);
    // Removes one key's line, in memory. Returns whether there was one.
    bool removeKey(const QString& section, const QString& key);
    // Writes the file whole or not at all (core::writeFileWhole); with ownerOnly it is
    // readable and writable by its owner only. Returns false when the file cannot be
    // written: the file on the disk is then as it was, and lastError() tells why.
    bool save(bool ownerOnly = false) const;
    const QString& lastError() const { return m_lastError; }

    // Decodes settings-file bytes: UTF-16 after its byte-order mark, UTF-8 when valid (a BOM is
    // dropped), else GB18030.
    static QString decode(const QByteArray& bytes);
    // Bytes in the system code page: UTF-8 on Linux, the ANSI code page on Windows.
    static QByteArray encode(const QString& text);

private:
    int findSection(const QString& section) const;          // line of the header, -1 if none
    int findKey(int sectionLine, const QString& key) const; // line of the key, -1 if none

    QString m_path;
    bool m_exists = false;
    QStringList m_lines;
    mutable QString m_lastError;
};

} // namespace core
