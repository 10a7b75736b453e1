#pragma once

#include <QComboBox>

// The toolbox's heading box: an editable box showing "H" with the levels "1" to "6" in its list.
// Only a choice from the list counts; what is typed into it is never taken as a level.
class HeadingBox : public QComboBox {
    Q_OBJECT
public:
    explicit HeadingBox(QWidget* parent = nullptr);
};
