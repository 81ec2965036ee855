// Paces one driver of a link graph against the frame clock.
#pragma once

#include <cstdint>

#include "libfltbhv/lnkDriver.h"
#include "libkxflt/common/kxuAutoList.h"

/// Starts out stopped, at 60 steps a second, speed 1 and a limit of one step. It has no class type
/// of its own. An application may keep a control beyond its scene; it then steps without effect.
class KX_CLASS fltDriverControl : public kxMemory {
public:
    enum modes : int {
        paused = 0,
        resume = 1,  ///< only a request: a paused control runs on, keeping its beat
        running = 2,
        stopped = 3,
    };

    static constexpr int noLimit = -1;

    fltDriverControl();
    fltDriverControl(const fltDriverControl&) = delete;
    ~fltDriverControl() override;

    /// Refused, with a warning.
    int copy(const kxMemory* source) override;
    int print(unsigned which, unsigned verbose, const char* prefix, FILE* file) override;

    /// Takes every step that is due by `time`. One beyond the limit resets and stops the control.
    void Integrate(double time);

    /// Running and stopping both reset. A stopped control cannot be paused.
    void SetMode(modes mode);
    modes GetMode() const { return mode_; }

    /// Sends the driver back to its start, with the first step one period from now.
    void Reset();

    /// The period becomes 1 / (rate * speed), from the step after the next. False, with nothing
    /// changed, unless that is positive and finite.
    bool SetPace(float rate, float speed);
    float GetRate() const { return rate_; }
    float GetSpeed() const { return speed_; }

    void SetStepLimit(int limit) { stepLimit_ = limit; }
    int GetStepLimit() const { return stepLimit_; }

    void SetVarSource(LnkVarSourceFunc source) { LNK_SetDriverVarSrc(context_, source); }

    LnkDriverContext* GetContext() const { return context_; }
    const char* GetName() const { return LNK_GetDriverName(context_); }
    int IsFile() const { return LNK_IsDriverFile(context_); }
    int IsInternal() const { return LNK_IsDriverInternal(context_); }
    int IsVariable() const { return LNK_IsDriverVariable(context_); }

private:
    void skipMissedBeats();

    LnkDriverContext* context_;
    modes mode_ = stopped;
    float rate_ = 60;
    float speed_ = 1;
    int stepLimit_ = 1;
    double period_ = 1.0 / 60;
    double nextDue_ = period_;
    std::int64_t steps_ = 0;
};

/// In the shared arena; null when there is no room.
KX_API fltDriverControl* fltNewDriverControl();

/// Takes the steps that are due at the frame's time stamp.
KX_API void fltDCtlIntegrate(fltDriverControl* control);

/// A mode, rate or speed that cannot be used gets a debug notice and is ignored; the step limit is
/// always taken.
KX_API void fltDCtlMode(fltDriverControl* control, int mode);
KX_API void fltDCtlRate(fltDriverControl* control, float hz);
KX_API void fltDCtlDuration(fltDriverControl* control, float speed, int stepLimit);

/// Only a variable driver takes it.
KX_API void fltDCtlVarSource(fltDriverControl* control, LnkVarSourceFunc source);

KX_API LnkDriverContext* fltGetDCtlContext(const fltDriverControl* control);
KX_API int fltGetDCtlMode(const fltDriverControl* control);
KX_API float fltGetDCtlRate(const fltDriverControl* control);
/// Either pointer may be null.
KX_API void fltGetDCtlDuration(const fltDriverControl* control, float* speed, int* stepLimit);
/// Null when the driver has none.
KX_API const char* fltGetDCtlName(const fltDriverControl* control);

KX_API int fltDCtlIsFile(const fltDriverControl* control);
KX_API int fltDCtlIsInternal(const fltDriverControl* control);
KX_API int fltDCtlIsVariable(const fltDriverControl* control);

/// An empty list with room for `count` controls; null when there is no room.
KX_API kxuAutoList* fltNewDriverControls(int count);
/// Null outside the list.
KX_API fltDriverControl* fltGetDriverControl(const kxuAutoList* controls, int index);
