#pragma once

#include "recoverycopy.h"

#include <QString>

#include <vector>

// Every byte value from 0 to 255, in order.
QByteArray everyByteValue();

// The recovery copies in the folder, each read whole.
std::vector<RecoveryCopy> copiesIn(const QString& folder);

// A copy in the recovery folder, left by a program that is gone; by default the folder that the
// test program's own windows keep their copies in.
void leaveCopy(const RecoveryCopy& copy, const QString& folder = QString());
