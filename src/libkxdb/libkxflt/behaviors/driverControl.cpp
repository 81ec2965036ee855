/*
 * Turns the frame clock into evenly spaced steps of a link driver. SetPace fixes the period, Reset
 * places the first step, and Integrate, called with each frame's time stamp, takes the steps that
 * have come due since. The mode decides whether time counts at all, and a step limit can end the
 * run. The fltDCtl functions are a plain interface over the class that checks or reports bad
 * arguments.
 */
#include "libkxflt/behaviors/driverControl.h"

#include <cmath>

#include "kx/frame.h"
#include "kx/notify.h"

fltDriverControl::fltDriverControl()
    : context_(static_cast<LnkDriverContext*>(calloc(1, sizeof(LnkDriverContext), getArena()))) {}

fltDriverControl::~fltDriverControl() {
    LNK_FreeDriver(context_);
}

int fltDriverControl::copy(const kxMemory*) {
    kxNotify(KxNotifyWarning, KxNotifyCheck, "%s::copy() - not permitted", getTypeName());
    return 0;
}

int fltDriverControl::print(unsigned, unsigned, const char* prefix, FILE* file) {
    return std::fprintf(file ? file : stderr, "%s%s: 0x%p of %d bytes\n", prefix ? prefix : "",
                        getTypeName(), static_cast<void*>(this), static_cast<int>(getSize()));
}

void fltDriverControl::Integrate(double time) {
    // With a period of 1/60 s and frames 1/30 s apart, about two steps are taken per call. With a
    // limit of 2, the driver keeps the result of its second step for one more period; only when a
    // third falls due is it reset and stopped.
    while (mode_ == running && nextDue_ <= time) {
        if (steps_ == stepLimit_) return SetMode(stopped);
        // Both counters move before the driver runs, so a reset made during its step would not be
        // overwritten.
        ++steps_;
        nextDue_ += period_;
        LNK_IntegrateDriver(context_);
        // A period too short for the clock to tell would never catch up with it.
        if (time + period_ == time) return;
    }
}

// The mode never becomes resume: that request either turns paused into running or does nothing.
// Pausing leaves the step count and the driver's state alone.
void fltDriverControl::SetMode(modes mode) {
    switch (mode) {
        case paused:
            if (mode_ != stopped) mode_ = paused;
            break;
        case resume:
            if (mode_ != paused) break;
            skipMissedBeats();
            mode_ = running;
            break;
        case running:
        case stopped:
            Reset();
            mode_ = mode;
            break;
    }
}

void fltDriverControl::Reset() {
    steps_ = 0;
    nextDue_ = kxGetFrameTimeStamp() + period_;
    LNK_ResetDriver(context_);
}

bool fltDriverControl::SetPace(float rate, float speed) {
    const float stepsPerSecond = rate * speed;
    // Written as a negated test so that NaN is refused along with zero, negative and infinite
    // products. A rate of 60 at speed 0.5 gives 30 steps a second.
    if (!(stepsPerSecond > 0 && std::isfinite(stepsPerSecond))) return false;
    rate_ = rate;
    speed_ = speed;
    period_ = 1.0 / stepsPerSecond;
    return true;
}

// Moves the next step past the present by whole periods, so steps missed during a pause are
// neither made up nor counted. With a period of 0.5, a step due at 2.0 and the clock at 3.2,
// trunc(1.2 / 0.5) + 1 is 3 and the next step falls at 3.5.
void fltDriverControl::skipMissedBeats() {
    const double late = kxGetFrameTimeStamp() - nextDue_;
    if (late >= 0) nextDue_ += (std::trunc(late / period_) + 1) * period_;
}

fltDriverControl* fltNewDriverControl() {
    return new fltDriverControl;
}

void fltDCtlIntegrate(fltDriverControl* control) {
    control->Integrate(kxGetFrameTimeStamp());
}

void fltDCtlMode(fltDriverControl* control, int mode) {
    // The range test relies on the modes being numbered without gaps from paused to stopped.
    if (mode < fltDriverControl::paused || mode > fltDriverControl::stopped) {
        return kxNotify(KxNotifyDebug, KxNotifyCheck, "fltDCtlMode() unknown mode %d, ignored",
                        mode);
    }
    control->SetMode(static_cast<fltDriverControl::modes>(mode));
}

void fltDCtlRate(fltDriverControl* control, float hz) {
    if (control->SetPace(hz, control->GetSpeed())) return;
    kxNotify(KxNotifyDebug, KxNotifyCheck, "fltDCtlRate() %f > 0 Hz. failed", hz);
}

void fltDCtlDuration(fltDriverControl* control, float speed, int stepLimit) {
    control->SetStepLimit(stepLimit);
    if (control->SetPace(control->GetRate(), speed)) return;
    kxNotify(KxNotifyDebug, KxNotifyCheck, "fltDCtlDuration() speed %f != 0 failed", speed);
}

void fltDCtlVarSource(fltDriverControl* control, LnkVarSourceFunc source) {
    control->SetVarSource(source);
}

LnkDriverContext* fltGetDCtlContext(const fltDriverControl* control) {
    return control->GetContext();
}

int fltGetDCtlMode(const fltDriverControl* control) {
    return control->GetMode();
}

float fltGetDCtlRate(const fltDriverControl* control) {
    return control->GetRate();
}

void fltGetDCtlDuration(const fltDriverControl* control, float* speed, int* stepLimit) {
    if (speed) *speed = control->GetSpeed();
    if (stepLimit) *stepLimit = control->GetStepLimit();
}

const char* fltGetDCtlName(const fltDriverControl* control) {
    return control->GetName();
}

int fltDCtlIsFile(const fltDriverControl* control) {
    return control->IsFile();
}

int fltDCtlIsInternal(const fltDriverControl* control) {
    return control->IsInternal();
}

int fltDCtlIsVariable(const fltDriverControl* control) {
    return control->IsVariable();
}

kxuAutoList* fltNewDriverControls(int count) {
    return kxuNewAutoList(count, kxGetSharedArena());
}

fltDriverControl* fltGetDriverControl(const kxuAutoList* controls, int index) {
    return static_cast<fltDriverControl*>(controls->get(index));
}
