#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The Encoding Standard's table of labels, which every browser reads a page's declared encoding by.
namespace EncodingLabels {

// The name of the encoding that a label stands for ("latin1" is windows-1252, as in every
// browser), or nothing for a label the table does not hold. Blanks around the label and its
// letter case do not count.
std::optional<QString> encodingFor(QStringView label);

// Whether pages in the encoding of this name can be read and written: every encoding of the table
// that the converters know, but not "replacement", which stands for encodings no page may use,
// and not ISO-2022-JP.
bool isSupported(const QString& name);

}  // namespace EncodingLabels
