/*
 * Builds the element and attribute rule tables once from a JSON text compiled into the program,
 * and answers lookups against them. The constructor parses that text: the "*" key gives the
 * attribute rules shared by every element, and each other key names an element whose categories,
 * content lists and attributes are read into an Element. standard() keeps the single instance, so
 * the parse happens on its first call. attribute() looks in the element's own table before the
 * shared one, and matches() uses an element's category memberships, with a callback for its
 * attributes, to answer whether it fits a name or @category entry.
 */
#include "htmlrules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The include supplies a string literal, whose sizeof counts the closing NUL; the constructor
// subtracts one for that reason.
constexpr char rulesJson[] =
#include "htmlrules.inc"
    ;

// A value that is not an array gives an empty list, and an entry that is not a string gives an
// empty string.
QStringList strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& entry : value.toArray())
        list.append(entry.toString());
    return list;
}

// A bool gives Always or Never. An object with "if" depends on that attribute being present, and
// any other object depends on its "unless" attribute being absent (empty if the key is missing).
// Anything else, such as a string or null, is Maybe, left for the caller to settle.
HtmlRules::Membership membership(const QJsonValue& value)
{
    using Kind = HtmlRules::Membership::Kind;
    if (value.isBool())
        return {value.toBool() ? Kind::Always : Kind::Never, {}};
    if (value.isObject()) {
        const QJsonObject condition = value.toObject();
        if (condition.contains(u"if"))
            return {Kind::IfPresent, condition[u"if"].toString()};
        return {Kind::IfAbsent, condition[u"unless"].toString()};
    }
    return {Kind::Maybe, {}};
}

// Missing keys read as false, so each flag is off unless the JSON sets it. enumerated is set
// whenever an "enum" key exists, even with an empty list.
HtmlRules::Attribute attributeRule(const QJsonObject& rule)
{
    HtmlRules::Attribute attribute;
    attribute.obsolete = rule[u"deprecated"].toBool();
    attribute.boolean = rule[u"boolean"].toBool();
    attribute.list = rule[u"list"].toBool();
    attribute.omit = rule[u"omit"].toBool();
    attribute.required = rule[u"required"].toBool();
    attribute.enumerated = rule.contains(u"enum");
    for (const QString& value : strings(rule[u"enum"])) {
        // A value wrapped in slashes is a pattern: "/^[^]*$/" becomes "^[\s\S]*$". Any other value
        // is a plain value, stored in lower case; a lone "/" is too short to count as a pattern.
        if (value.size() >= 2 && value.startsWith(u'/') && value.endsWith(u'/')) {
            // The patterns are JavaScript's; "[^]", any character there, is an error in PCRE.
            QString pattern = value.mid(1, value.size() - 2);
            pattern.replace(QStringLiteral("[^]"), QStringLiteral("[\\s\\S]"));
            QRegularExpression expression(pattern);
            // An invalid pattern clears enumerated, and no later valid pattern sets it again.
            if (expression.isValid())
                attribute.patterns.append(expression);
            else
                attribute.enumerated = false;
        } else {
            attribute.values.append(value.toLower());
        }
    }
    // "parent" maps to Ancestor. For "value", the first argument names the attribute and the rest
    // are its values: args ["type","a","b"] give names ["type"] and values ["a","b"]. An unknown
    // kind, or "value" with no arguments, leaves needs as Nothing.
    const QJsonObject allowed = rule[u"allowed"].toObject();
    const QString kind = allowed[u"kind"].toString();
    QStringList args = strings(allowed[u"args"]);
    using Kind = HtmlRules::Needs::Kind;
    if (kind == u"present") {
        attribute.needs = {Kind::Present, args, {}, {}};
    } else if (kind == u"absent") {
        attribute.needs = {Kind::Absent, args, {}, {}};
    } else if (kind == u"parent") {
        attribute.needs = {Kind::Ancestor, args, {}, {}};
    } else if (kind == u"value" && !args.isEmpty()) {
        const QString name = args.takeFirst();
        attribute.needs = {Kind::Value, {name}, args, allowed[u"fallback"].toString()};
    }
    return attribute;
}

QHash<QString, HtmlRules::Attribute> attributeRules(const QJsonObject& rules)
{
    QHash<QString, HtmlRules::Attribute> attributes;
    for (auto it = rules.begin(); it != rules.end(); ++it)
        attributes.insert(it.key(), attributeRule(it.value().toObject()));
    return attributes;
}

}  // namespace

// If the text does not parse, object() is empty and no rules are loaded.
HtmlRules::HtmlRules()
{
    const QJsonObject all = QJsonDocument::fromJson(QByteArray::fromRawData(rulesJson, sizeof rulesJson - 1)).object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject rule = it.value().toObject();
        if (it.key() == u"*") {
            everywhere.attributes = attributeRules(rule[u"attributes"].toObject());
            continue;
        }
        Element element;
        const QJsonObject categories = rule[u"categories"].toObject();
        for (auto category = categories.begin(); category != categories.end(); ++category)
            element.categories.insert(category.key(), membership(category.value()));
        // obsolete is set only when the key exists; a value that is not a string, such as true,
        // leaves it set but with no advice.
        if (rule.contains(u"deprecated"))
            element.obsolete = rule[u"deprecated"].toString();
        element.isVoid = rule[u"void"].toBool();
        // transparent is set whenever the key holds a bool. A list there instead fills
        // transparentFor and leaves transparent false.
        element.transparent = rule[u"transparent"].isBool();
        element.transparentFor = strings(rule[u"transparent"]);
        element.templateRoot = rule[u"templateRoot"].toBool();
        // content stays unset when the key is missing, which is kept distinct from an empty list.
        if (rule.contains(u"content"))
            element.content = strings(rule[u"content"]);
        element.order = strings(rule[u"order"]);
        element.required = strings(rule[u"required"]);
        element.parents = strings(rule[u"parents"]);
        element.ancestors = strings(rule[u"ancestors"]);
        element.excluded = strings(rule[u"excluded"]);
        element.attributes = attributeRules(rule[u"attributes"].toObject());
        elements.insert(it.key(), element);
    }
}

// The function-local static is built on the first call and is never changed afterwards, so the
// pointers that element() and attribute() return stay valid for the rest of the program.
const HtmlRules& HtmlRules::standard()
{
    static const HtmlRules rules;
    return rules;
}

const HtmlRules::Element* HtmlRules::element(const QString& name) const
{
    const auto it = elements.constFind(name);
    return it == elements.cend() ? nullptr : &*it;
}

// A null element is allowed; then only the shared table is searched.
const HtmlRules::Attribute* HtmlRules::attribute(const Element* element, const QString& name) const
{
    if (element) {
        const auto own = element->attributes.constFind(name);
        if (own != element->attributes.cend())
            return &*own;
    }
    const auto common = everywhere.attributes.constFind(name);
    return common == everywhere.attributes.cend() ? nullptr : &*common;
}

HtmlRules::Answer HtmlRules::matches(const QString& entry, const QString& name, const Element* element,
                                     const std::function<bool(const QString&)>& hasAttribute)
{
    // Plain names are compared exactly, case included.
    if (!entry.startsWith(u'@'))
        return entry == name ? Answer::Yes : Answer::No;
    if (!element || element->obsolete) {
        // An element the rules do not know, or know as obsolete, is taken as flow and phrasing
        // content, as a custom element is, so that it is judged once, as unknown or obsolete,
        // and not again for where it stands.
        return entry == u"@flow" || entry == u"@phrasing" ? Answer::Yes : Answer::No;
    }
    // A category the element does not list counts as No. Example: a category that is IfPresent on
    // attribute "x" gives Yes only when hasAttribute("x") returns true.
    const auto it = element->categories.constFind(entry.mid(1));
    if (it == element->categories.cend())
        return Answer::No;
    switch (it->kind) {
    case Membership::Kind::Never:
        return Answer::No;
    case Membership::Kind::Always:
        return Answer::Yes;
    case Membership::Kind::IfPresent:
        return hasAttribute(it->attribute) ? Answer::Yes : Answer::No;
    case Membership::Kind::IfAbsent:
        return hasAttribute(it->attribute) ? Answer::No : Answer::Yes;
    case Membership::Kind::Maybe:
        break;
    }
    return Answer::Maybe;
}
