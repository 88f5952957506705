/*
 * Hands stereo frames to the page's audio queue, which counts as empty when no device opened.
 */
#include "host/web/web_audio.h"

#include "host/web/page.h"

namespace host {

WebAudio::WebAudio() : opened_(zuba_page_audio_open() != 0) {}

size_t WebAudio::Queued() const { return opened_ ? size_t(zuba_page_audio_queued()) : 0; }

void WebAudio::Queue(std::span<const pc::StereoFrame> frames) {
  // The page reads plain floats, left and right in turn, so frames must have no padding.
  static_assert(sizeof(pc::StereoFrame) == 2 * sizeof(float));
  if (!frames.empty()) zuba_page_audio_queue(&frames.front().left, int(frames.size()));
}

void WebAudio::Start() { zuba_page_audio_start(); }

}  // namespace host
