/*
 * Judges words with Hunspell dictionaries found in a list of folders, choosing one by language tag
 * and loading each at most once. dictionary lists the installed .aff and .dic pairs on first use
 * and maps a language to a dictionary name through pickDictionary. It loads that dictionary
 * together with the user's personal word list and caches the result per language, including a
 * language with no dictionary. isCorrect, suggestions and addToPersonal all go through it and
 * convert words into the dictionary's own encoding. Verdicts are cached per dictionary, and
 * ignored words count as correct in every language.
 */
#include "spelling.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace {

struct Tag {
    QString language;  // "de"
    QString region;  // "DE", or empty
};

// Underscores and hyphens both separate parts, and only a second part of exactly two characters is
// a region. de_at gives de and AT; zh-Hans-CN gives zh with no region, as Hans has four
// characters.
Tag parse(const QString& tag)
{
    const QStringList parts = QString(tag).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    Tag parsed{parts.value(0).toLower(), {}};
    if (parts.size() > 1 && parts[1].size() == 2)
        parsed.region = parts[1].toUpper();
    return parsed;
}

// Debian splits these languages' dictionaries by country; the first is the one a bare language gets.
struct Regional {
    const char* language;
    // Unused places in regions are null, which packageFor checks for.
    std::array<const char*, 5> regions;
};
constexpr Regional regional[] = {
    {"de", {"de", "at", "ch"}},
    {"en", {"us", "gb", "au", "ca", "za"}},
    {"pt", {"pt", "br"}},
};

}  // namespace

struct Spelling::Dictionary {
    QString name;
    std::unique_ptr<Hunspell> hunspell;
    bool utf8;
    QString encoding;
    // Each word's verdict, so Hunspell is asked once per word; every language that picks this
    // dictionary shares it.
    QHash<QString, bool> judged;

    // The word in the dictionary's own encoding, or nothing when it cannot hold the word.
    std::optional<std::string> encode(const QString& word) const
    {
        if (utf8)
            return word.toStdString();
        // An encoding name Qt does not know makes the encoder invalid, and a character the
        // encoding lacks sets its error; in either case the word gets no encoding.
        QStringEncoder encoder(encoding.toLatin1().constData());
        const QByteArray bytes = encoder.encode(word);
        if (!encoder.isValid() || encoder.hasError())
            return std::nullopt;
        return bytes.toStdString();
    }
    QString decode(const std::string& word) const
    {
        if (utf8)
            return QString::fromStdString(word);
        QStringDecoder decoder(encoding.toLatin1().constData());
        return decoder.decode(QByteArrayView(word.data(), qsizetype(word.size())));
    }
};

Spelling::Spelling(QStringList dictionaryFolders, QString personalFolder)
    : folders(std::move(dictionaryFolders))
    , personalFolder(std::move(personalFolder))
{
}

Spelling::~Spelling() = default;

QStringList Spelling::installedFolders()
{
    return QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("hunspell"),
                                     QStandardPaths::LocateDirectory);
}

QString Spelling::personalFolderIn(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("words"));
}

QString Spelling::desktopLanguage()
{
    const QLocale desktop = QLocale::system();
    // The C locale of a bare session writes English.
    if (desktop.language() == QLocale::C)
        return QStringLiteral("en-US");
    // QLocale gives names such as de_DE, which become de-DE.
    return desktop.name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString Spelling::packageFor(const QString& language)
{
    const Tag tag = parse(language);
    // A language split by country gets the region asked for when it is listed, else the first one.
    // en-NZ gives hunspell-en-us, pt_BR gives hunspell-pt-br and de gives hunspell-de-de.
    for (const Regional& split : regional) {
        if (tag.language != QLatin1String(split.language))
            continue;
        QString region = QString::fromLatin1(split.regions[0]);
        for (const char* known : split.regions)
            if (known && tag.region.toLower() == QLatin1String(known))
                region = QString::fromLatin1(known);
        return QStringLiteral("hunspell-%1-%2").arg(tag.language, region);
    }
    // Any other language gets hunspell- followed by its language, with the region dropped, so
    // fr-CA gives hunspell-fr.
    if (tag.language == QLatin1String("nb") || tag.language == QLatin1String("nn"))
        return QStringLiteral("hunspell-no");
    return QStringLiteral("hunspell-") + tag.language;
}

QString Spelling::pickDictionary(const QString& language) const
{
    const Tag tag = parse(language);
    if (tag.language.isEmpty())
        return {};
    // Names are tried in order: the language with the region asked for, the language with the
    // desktop's region, the language with its own code as region (de_DE), then the bare language.
    // For en on an en-GB desktop, en_GB, en_EN and en are tried; with only en_AU and en_US
    // installed, none match and the sorted fallback gives en_AU.
    QStringList wanted;
    if (!tag.region.isEmpty())
        wanted += tag.language + QLatin1Char('_') + tag.region;
    const Tag desktop = parse(desktopLanguage());
    if (desktop.language == tag.language && !desktop.region.isEmpty())
        wanted += tag.language + QLatin1Char('_') + desktop.region;
    wanted += tag.language + QLatin1Char('_') + tag.language.toUpper();
    wanted += tag.language;
    for (const QString& name : wanted)
        if (installed.contains(name))
            return name;
    QStringList others;
    for (auto it = installed.cbegin(); it != installed.cend(); ++it)
        if (it.key().startsWith(tag.language + QLatin1Char('_')))
            others += it.key();
    // When none of those is installed, the alphabetically first dictionary of the language is
    // used, or an empty name when there is none.
    others.sort();
    return others.value(0);
}

QString Spelling::dictionaryName(const QString& language)
{
    const Dictionary* found = dictionary(language);
    return found ? found->name : QString();
}

Spelling::Dictionary* Spelling::dictionary(const QString& language)
{
    // A language asked for before is answered from the cache, even one that found no dictionary.
    if (const auto known = byLanguage.constFind(language); known != byLanguage.cend())
        return *known;
    // The folders are listed once, in order. A name found in an earlier folder is kept over a
    // later one, and an .aff without its .dic is passed over. Dictionaries installed later are not
    // seen by this object.
    if (!listed) {
        for (const QString& folder : folders)
            for (const QFileInfo& aff : QDir(folder).entryInfoList({QStringLiteral("*.aff")}, QDir::Files))
                if (!installed.contains(aff.completeBaseName())
                    && QFileInfo::exists(aff.dir().filePath(aff.completeBaseName() + QStringLiteral(".dic"))))
                    installed.insert(aff.completeBaseName(), aff.filePath());
        listed = true;
    }
    const QString name = pickDictionary(language);
    Dictionary* found = nullptr;
    if (!name.isEmpty()) {
        // Dictionaries are loaded by name, so two language tags that pick the same dictionary
        // share one Hunspell and one cache.
        std::shared_ptr<Dictionary>& loaded = byName[name];
        if (!loaded) {
            const QString aff = installed.value(name);
            const QString dic = aff.chopped(4) + QStringLiteral(".dic");
            loaded = std::make_shared<Dictionary>();
            loaded->name = name;
            loaded->hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
            // Hunspell writes ISO8859-1 where Qt's encoder expects ISO-8859-1.
            loaded->encoding = QString::fromStdString(loaded->hunspell->get_dict_encoding())
                                   .replace(QStringLiteral("ISO8859-"), QStringLiteral("ISO-8859-"));
            loaded->utf8 = loaded->encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
            // The personal list holds one UTF-8 word per line. Blank lines and words the
            // dictionary's encoding cannot hold are skipped.
            QFile personal(QDir(personalFolder).filePath(name + QStringLiteral(".txt")));
            if (personal.open(QIODevice::ReadOnly))
                for (const QByteArray& line : personal.readAll().split('\n'))
                    if (const auto word = loaded->encode(QString::fromUtf8(line).trimmed()); word && !word->empty())
                        loaded->hunspell->add(*word);
        }
        found = loaded.get();
    }
    byLanguage.insert(language, found);
    return found;
}

std::optional<bool> Spelling::isCorrect(const QString& word, const QString& language)
{
    Dictionary* judge = dictionary(language);
    // Without a dictionary there is no verdict, rather than a wrong one.
    if (!judge)
        return std::nullopt;
    // Ignored words are checked before the cache, so ignoring a word overrides an earlier verdict,
    // in every language.
    if (ignored.contains(word))
        return true;
    if (const auto known = judge->judged.constFind(word); known != judge->judged.cend())
        return *known;
    const std::optional<std::string> encoded = judge->encode(word);
    // A word the dictionary's encoding cannot hold is none it could judge.
    const bool right = !encoded || judge->hunspell->spell(*encoded);
    judge->judged.insert(word, right);
    return right;
}

QStringList Spelling::suggestions(const QString& word, const QString& language)
{
    Dictionary* judge = dictionary(language);
    const std::optional<std::string> encoded = judge ? judge->encode(word) : std::nullopt;
    // There are no suggestions without a dictionary or for a word its encoding cannot hold.
    if (!encoded)
        return {};
    QStringList offered;
    for (const std::string& suggestion : judge->hunspell->suggest(*encoded))
        offered += judge->decode(suggestion);
    return offered;
}

bool Spelling::addToPersonal(const QString& word, const QString& language, QString* failure)
{
    Dictionary* judge = dictionary(language);
    const std::optional<std::string> encoded = judge ? judge->encode(word) : std::nullopt;
    // In these two cases it fails without setting failure.
    if (!encoded)
        return false;
    const QString path = QDir(personalFolder).filePath(judge->name + QStringLiteral(".txt"));
    QFile existing(path);
    QByteArray words = existing.open(QIODevice::ReadOnly) ? existing.readAll() : QByteArray();
    // The list is rewritten whole with the word appended. A missing final newline is added first
    // so that the word starts its own line.
    if (!words.isEmpty() && !words.endsWith('\n'))
        words += '\n';
    words += word.toUtf8() + '\n';
    if (!QDir().mkpath(personalFolder)) {
        if (failure)
            *failure = QStringLiteral("%1 is no folder that can be made.").arg(QDir::toNativeSeparators(personalFolder));
        return false;
    }
    QSaveFile list(path);
    // QSaveFile replaces the list only on commit, and a short write also counts as a failure. The
    // dictionary and the cache take the word only once the list is saved.
    if (!list.open(QIODevice::WriteOnly) || list.write(words) != words.size() || !list.commit()) {
        if (failure)
            *failure = list.errorString();
        return false;
    }
    judge->hunspell->add(*encoded);
    judge->judged.insert(word, true);
    return true;
}

void Spelling::ignore(const QString& word)
{
    // Ignored words last for this object's life, are not saved, and apply to every language.
    ignored.insert(word);
}

void Spelling::forgetIgnored()
{
    ignored.clear();
}

bool Spelling::nameOnce(const QString& language)
{
    // Gives true only the first time for each language: de, de, en gives true, false, true.
    if (named.contains(language))
        return false;
    named.insert(language);
    return true;
}
