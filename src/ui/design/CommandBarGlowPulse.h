#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The breathing of the command bar's aura: from the absolute time, so every
// glow on screen is in step, or the still middle state under reduced motion.
//
// Blurring the auras is by far the dearest part of a frame, so the view
// draws and blurs each aura once, at the strength of its layer, and
// breathes by fading that cached layer: the layer is drawn at the peak of
// the breath and faded by the share of it that the moment has (under
// reduced motion it is drawn at the still strength and not faded).
//
// Every change of the fade still redraws the whole window, which a
// software rasteriser pays for in full, so the breath moves in
// `breathSteps` even steps of its phase between dim and bright: a step
// changes the brightest pixel of the aura by a few levels of 255 and most
// of it by one or two, and the frame signal fires only when a step is taken.
class CommandBarGlowPulse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY inputsChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY inputsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY inputsChanged)
    Q_PROPERTY(double outerOpacity READ outerOpacity NOTIFY frameChanged)
    Q_PROPERTY(double innerOpacity READ innerOpacity NOTIFY frameChanged)
    Q_PROPERTY(double outerBlurRadius READ outerBlurRadius NOTIFY frameChanged)
    Q_PROPERTY(double outerLayerOpacity READ outerLayerOpacity NOTIFY frameChanged)
    Q_PROPERTY(double innerLayerOpacity READ innerLayerOpacity NOTIFY frameChanged)
    Q_PROPERTY(double outerFade READ outerFade NOTIFY frameChanged)
    Q_PROPERTY(double innerFade READ innerFade NOTIFY frameChanged)

public:
    static constexpr int breathSteps = 12;

    struct Frame {
        double phase;
        double energy;
        double outerOpacity;
        double innerOpacity;
        double outerBlurRadius;
        // The strength each aura's cached layer is drawn at, and the
        // opacity the layer is shown at: layer strength times fade is the
        // aura's opacity above.
        double outerLayerOpacity;
        double innerLayerOpacity;
        double outerFade;
        double innerFade;

        bool operator==(const Frame&) const = default;
    };
    // `seconds` counts from 00:00:00 UTC on 1 January 2001.
    static Frame frame(double seconds, bool active, bool reduceMotion);

    explicit CommandBarGlowPulse(QObject* parent = nullptr) : QObject(parent) {}

    double seconds() const { return seconds_; }
    void setSeconds(double seconds);
    bool active() const { return active_; }
    void setActive(bool active);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

    double outerOpacity() const { return current().outerOpacity; }
    double innerOpacity() const { return current().innerOpacity; }
    double outerBlurRadius() const { return current().outerBlurRadius; }
    double outerLayerOpacity() const { return current().outerLayerOpacity; }
    double innerLayerOpacity() const { return current().innerLayerOpacity; }
    double outerFade() const { return current().outerFade; }
    double innerFade() const { return current().innerFade; }

signals:
    void inputsChanged();
    // Only when what is drawn changes.
    void frameChanged();

private:
    Frame current() const { return frame(seconds_, active_, reduceMotion_); }
    template <typename Value> void setInput(Value& input, Value value);

    double seconds_ = 0;
    bool active_ = false;
    bool reduceMotion_ = false;
};

} // namespace velmo
