import QtQuick
import Velmo

// An inspector's detail of one subject (`key`): on a change of subject the
// old detail leaves 7 points to the leading side while it fades out, and
// the new one comes in from 12 points to the trailing side while it fades
// in, on the inspector preset; under reduced motion the new detail is
// there at once. The detail fills the swap and reads its own subject as
// `parent.key`, so the leaving one still shows the subject it was made for.
ContentSwap {
    fills: true
    restScale: 1
    enterShift: 12
    leaveShift: -7
    motion: VelmoMotion.inspector
}
