#pragma once

namespace core {

// The four progress events of one import pass. The window turns them into its progress
// bar, creeping timer and summary line; each call also lets it process pending events.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    virtual void buildStarted() = 0;             // staged rows are about to be built
    virtual void rowBuilt() = 0;                 // one more grid row done
    virtual void applyStarted() = 0;             // the server starts applying the batch
    virtual void applyFinished(int okCount) = 0; // the server is done; rows imported
    // Whether the user asked the run to stop. Asked between batches only, so a stop never
    // cuts one; observers that offer 取消 answer from a core::CancelToken.
    virtual bool cancelRequested() const { return false; }
};

// For callers that do not show progress.
class NullImportProgress : public ImportProgress {
public:
    void buildStarted() override {}
    void rowBuilt() override {}
    void applyStarted() override {}
    void applyFinished(int) override {}
};

} // namespace core
