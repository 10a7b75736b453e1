#pragma once

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The HTML standard's element and attribute rules, as html-validate's element metadata states
// them (generated into htmlrules.inc by scripts/htmlrules): the categories of each element, what
// may and must stand in and around it, and what each attribute may hold and needs beside it.
class HtmlRules {
public:
    // Whether an element belongs to a category: always, never, by one of its attributes, or by
    // something the rules compute that is not known here.
    struct Membership {
        enum class Kind { Never, Always, IfPresent, IfAbsent, Maybe };
        Kind kind = Kind::Never;
        QString attribute;
    };
    enum class Answer { No, Yes, Maybe };

    // What an attribute needs beside it: one of some attributes present, all of them absent, one
    // attribute holding one of some values, or an ancestor of one of some names.
    struct Needs {
        enum class Kind { Nothing, Present, Absent, Value, Ancestor };
        Kind kind = Kind::Nothing;
        QStringList names;
        QStringList values;
        QString fallback;  // the value of the Value kind's attribute when it is missing
    };

    struct Attribute {
        bool obsolete = false;
        bool boolean = false;
        bool list = false;      // a list of tokens apart by blanks, each one of the values
        bool omit = false;      // may stand without a value
        bool required = false;
        bool enumerated = false;
        QStringList values;     // in lower case
        QList<QRegularExpression> patterns;
        Needs needs;
    };

    struct Element {
        QHash<QString, Membership> categories;
        std::optional<QString> obsolete;  // with the advice what to use instead, where there is one
        bool isVoid = false;
        bool transparent = false;         // its content is judged as its parent's would be
        QStringList transparentFor;       // only content of these categories is
        bool templateRoot = false;
        std::optional<QStringList> content;  // names and @categories, "?" after those that may stand once
        QStringList order;
        QStringList required;
        QStringList parents;
        QStringList ancestors;
        QStringList excluded;             // what may stand nowhere inside it
        QHash<QString, Attribute> attributes;
    };

    static const HtmlRules& standard();

    const Element* element(const QString& name) const;
    // The element's own rule for the attribute, else that of every element.
    const Attribute* attribute(const Element* element, const QString& name) const;

    // Whether an element with these attributes matches a name or an @category of the rules.
    static Answer matches(const QString& entry, const QString& name, const Element* element,
                          const std::function<bool(const QString&)>& hasAttribute);

private:
    HtmlRules();

    QHash<QString, Element> elements;
    Element everywhere;
};
