#pragma once

#include <QObject>
#include <gtest/gtest.h>

namespace nuvo::test {

// The child of `root` with this object name, as the operator's widget is found on screen; fails
// the test when there is none.
template <typename T> T* byName(const QObject* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    if (!found)
        ADD_FAILURE() << "no child named " << name.toStdString();
    return found;
}

} // namespace nuvo::test
