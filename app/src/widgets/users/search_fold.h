#pragma once

#include <QString>
#include <QStringView>

namespace tallyscope {

// The form a text is searched in: compatibility-decomposed (NFKD), combining marks dropped and
// case-folded, so "Zoë", "ZOE" and "zoe" all read "zoe".
QString searchFold(QStringView text);

// A typed query in searched form: folded as above, surrounding white space dropped and inner runs
// read as one space (the names it is matched against hold no runs). Empty matches everything.
QString searchQuery(QStringView query);

} // namespace tallyscope
