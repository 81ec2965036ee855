/*
 * Checks the timing of a single driver control without a viewer. The fixture loads a model whose
 * driver counts its steps in the arm's x, and after() lets a chosen time pass and integrates the
 * control directly. Times within a test add up, so an expected value depends on the calls before
 * it.
 */
#include <cmath>

#include "fixture.h"

namespace {

using namespace support;
using testing::ElementsAre;

/// A control of 10 steps a second, whose steps show as the x of a degree of freedom.
class Controls : public BehaviorTest {
protected:
    Controls() {
        slide("arm");
        scene = load();
        control = fltGetDriverControl(controlsOf(scene.root()), 0);
        fltDCtlRate(control, 10);
    }

    void start(float speed = 1, int limit = fltDriverControl::noLimit) {
        fltDCtlDuration(control, speed, limit);
        fltDCtlMode(control, fltDriverControl::running);
    }

    /// Lets that much time pass in one frame, and gives the driver's value then.
    float after(float seconds) {
        // A frame lasts the inverse of the frame rate, so a single frame can stand for a stretch
        // of time of whatever length is wanted.
        kxFrameRate(1 / seconds);
        kxFrame();
        fltDCtlIntegrate(control);
        return xOf(scene.find<kxDCS>("arm"));
    }

    Scene scene;
    fltDriverControl* control;
};

TEST_F(Controls, StepAtTheirRateTimesTheirSpeedWhateverTheFrameRate) {
    EXPECT_EQ(after(5), 0);
    start();
    // Steps fall due at 0.1, 0.2 and 0.3. The clock then stands at 0.39, still 3, and at 0.41,
    // which takes in the fourth.
    EXPECT_EQ(after(0.35f), 3);
    EXPECT_EQ(after(0.04f), 3);
    EXPECT_EQ(after(0.02f), 4);

    // The step that is due at 0.5 stays there; the next ones come at 0.525 and 0.55.
    fltDCtlDuration(control, 4, fltDriverControl::noLimit);
    EXPECT_EQ(after(0.08f), 4);
    EXPECT_EQ(after(0.07f), 7);
}

TEST_F(Controls, ResumeOnTheirBeatWithoutMakingUpForThePause) {
    start();
    EXPECT_EQ(after(0.15f), 1);
    fltDCtlMode(control, fltDriverControl::paused);
    EXPECT_EQ(after(1.02f), 1);

    fltDCtlMode(control, fltDriverControl::resume);
    EXPECT_EQ(fltGetDCtlMode(control), fltDriverControl::running);
    // The pause ended at 1.17 and beats lie on multiples of 0.1. So 1.19 brings nothing and 1.21 a
    // step. Had the 0.05 left at the pause been kept instead, the step would wait until 1.22.
    EXPECT_EQ(after(0.02f), 1);
    EXPECT_EQ(after(0.02f), 2);
}

TEST_F(Controls, StopAtTheirLimitAndStartAgainFromTheBeginning) {
    start(1, 2);
    EXPECT_EQ(after(0.25f), 2);
    // Reaching the limit does not stop the control yet; that happens when a further step falls
    // due.
    EXPECT_EQ(fltGetDCtlMode(control), fltDriverControl::running);
    EXPECT_EQ(after(1), 2);
    EXPECT_EQ(fltGetDCtlMode(control), fltDriverControl::stopped);

    for (const int mode : {fltDriverControl::paused, fltDriverControl::resume}) {
        fltDCtlMode(control, mode);
        EXPECT_EQ(fltGetDCtlMode(control), fltDriverControl::stopped);
    }

    start(1, 2);
    // The value is 1 and not 3, so both the driver and the count towards the limit began anew.
    EXPECT_EQ(after(0.15f), 1);
    fltDCtlMode(control, fltDriverControl::stopped);
    EXPECT_EQ(after(1), 1);
}

TEST_F(Controls, RefuseWhatLeavesNoPositiveFinitePeriod) {
    start();
    const Notices notices(KxNotifyDebug);
    fltDCtlMode(control, 4);
    fltDCtlRate(control, 0);
    fltDCtlDuration(control, -1, 9);
    EXPECT_THAT(notices.texts(), ElementsAre("fltDCtlMode() unknown mode 4, ignored",
                                             "fltDCtlRate() 0.000000 > 0 Hz. failed",
                                             "fltDCtlDuration() speed -1.000000 != 0 failed"));

    for (const float bad : {-1.0f, NAN, INFINITY}) fltDCtlRate(control, bad);
    // 1e38 is finite itself, but times the rate of 10 it overflows a float.
    for (const float bad : {0.0f, NAN, 1e38f}) fltDCtlDuration(control, bad, 5);

    float speed = 0;
    int limit = 0;
    fltGetDCtlDuration(control, &speed, &limit);
    // Rate and speed are the old ones, yet the limit is 5: it is taken even when the speed beside
    // it is refused.
    EXPECT_EQ(std::tuple(fltGetDCtlRate(control), speed, limit), std::tuple(10, 1, 5));
    EXPECT_EQ(after(0.35f), 3);
}

TEST_F(Controls, ReturnEvenWhenThePeriodIsTooShortForTheClock) {
    // The period is 1e-31 seconds. Added to a clock time of ordinary size it changes nothing, so a
    // loop that steps until the due time has passed would never end.
    start(1e30f);
    EXPECT_EQ(after(1), 1);
}

}  // namespace
