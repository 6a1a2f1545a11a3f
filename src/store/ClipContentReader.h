#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <memory>

struct sqlite3;

namespace quillet::store {

class Statement;

// Reads the contents of many text clips, one clip at a time, with one statement prepared once:
// each read rebinds the clip's ID, runs the statement to its row and resets it again. Between two
// reads the reader holds no read transaction, so other connections may write the file meanwhile.
// Made by ClipDatabase::OpenContentReader; the connection must stay open while the reader lives.
class ClipContentReader {
  public:
    ClipContentReader(ClipContentReader&&) noexcept;
    ClipContentReader& operator=(ClipContentReader&&) noexcept;
    ~ClipContentReader();

    // The content of clip `id` read as text; empty when no row has that ID or the content is
    // NULL. Throws StoreError when the read fails (busy or locked past the retries too); the
    // reader stays usable for the next clip.
    QString ReadText(qint64 id);

  private:
    friend class ClipDatabase;
    ClipContentReader(sqlite3* connection, QStringView sql);

    std::unique_ptr<Statement> statement_;
};

}  // namespace quillet::store
