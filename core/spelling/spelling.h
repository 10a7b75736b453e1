#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Hunspell;

// The dictionaries that judge a page's words: Hunspell's, one for each language a page uses,
// loaded when first needed from the folders given, with each language's personal word list
// beside them, and the words ignored in the page being edited. Each word is judged once per
// language; later asks are answered from what was found.
class Spelling {
public:
    // dictionaryFolders: where the .aff and .dic files lie; personalFolder: where the personal
    // word lists are kept, one file a dictionary, made when the first word is added.
    Spelling(QStringList dictionaryFolders, QString personalFolder);
    ~Spelling();
    Spelling(const Spelling&) = delete;
    Spelling& operator=(const Spelling&) = delete;

    // The folders of the installed hunspell-* packages and of the person's own dictionaries.
    static QStringList installedFolders();
    // The data folder's list of the person's own words.
    static QString personalFolderIn(const QString& dataFolder);
    // The language the desktop is set to, as a lang attribute names it.
    static QString desktopLanguage();

    // Whether the word is spelt right in the language (a BCP 47 tag as lang gives it, such as
    // "de", "en-GB" or "pt_BR"), or nothing when no dictionary for it is installed.
    std::optional<bool> isCorrect(const QString& word, const QString& language);
    // The dictionary's suggestions for a word, the likeliest first.
    QStringList suggestions(const QString& word, const QString& language);
    // The word is right from now on in that language, and in later runs: it goes into the
    // personal list. False, with the reason, when the list could not be written.
    bool addToPersonal(const QString& word, const QString& language, QString* failure = nullptr);
    // The word is right in every language until forgetIgnored.
    void ignore(const QString& word);
    void forgetIgnored();

    // True the first time it is asked about the language: a missing dictionary is named once.
    bool nameOnce(const QString& language);

    // The name of the dictionary that judges the language ("de_DE"), or empty when none does.
    QString dictionaryName(const QString& language);
    // The Debian package that provides a dictionary for the language.
    static QString packageFor(const QString& language);

private:
    struct Dictionary;
    Dictionary* dictionary(const QString& language);
    QString pickDictionary(const QString& language) const;

    QStringList folders;
    QString personalFolder;
    QHash<QString, QString> installed;  // dictionary name to its .aff file, read once
    bool listed = false;
    QHash<QString, std::shared_ptr<Dictionary>> byName;
    QHash<QString, Dictionary*> byLanguage;  // nullptr when none is installed
    QSet<QString> ignored;
    QSet<QString> named;
};
