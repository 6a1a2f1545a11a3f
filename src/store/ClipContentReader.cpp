#include "store/ClipContentReader.h"

#include "store/Statement.h"

namespace quillet::store {

namespace {

// Resets the statement however the read ends, so that no read lock outlives it and a failed
// step leaves the statement ready for the next clip.
class ResetOnExit {
  public:
    explicit ResetOnExit(Statement& statement) : statement_(statement) {}
    ~ResetOnExit() { statement_.reset(); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

  private:
    Statement& statement_;
};

}  // namespace

ClipContentReader::ClipContentReader(sqlite3* connection, QStringView sql)
    : statement_(std::make_unique<Statement>(connection, sql)) {}

ClipContentReader::ClipContentReader(ClipContentReader&&) noexcept = default;
ClipContentReader& ClipContentReader::operator=(ClipContentReader&&) noexcept = default;
ClipContentReader::~ClipContentReader() = default;

QString ClipContentReader::ReadText(qint64 id) {
    const ResetOnExit resetOnExit(*statement_);
    statement_->bindInt64(1, id);
    return statement_->step() ? statement_->columnText(0) : QString();
}

}  // namespace quillet::store
