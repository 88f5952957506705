// The web page's side of the web host (host/web/page.h): each function hands the page's own (zuba-page.js,
// Module.zubaPage) what the program gives, or takes what the page has kept for it.
mergeInto(LibraryManager.library, {
  zuba_page_next_event: function (text, size) {
    const event = Module.zubaPage.nextEvent();
    if (!event) return 0;
    stringToUTF8(event.key || '', text, size);
    return event.kind;
  },
  zuba_page_present: function (rgba, width, height, areas, count) {
    Module.zubaPage.present(HEAPU8.buffer, rgba, width, height, HEAP32.subarray(areas >> 2, (areas >> 2) + count * 4));
  },
  zuba_page_keep_picture: function (name, rgba, width, height) {
    Module.zubaPage.keepPicture(UTF8ToString(name), HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },
  zuba_page_gamepad: function (axes, buttons) {
    const pad = Module.zubaPage.gamepad();
    if (!pad) return 0;
    for (let i = 0; i < 4; i++) {
      HEAPF64[(axes >> 3) + i] = pad.axes[i];
      HEAP32[(buttons >> 2) + i] = pad.buttons[i] ? 1 : 0;
    }
    return 1;
  },
  zuba_page_audio_open: function () {
    return Module.zubaPage.audio.open() ? 1 : 0;
  },
  zuba_page_audio_queue: function (frames, count) {
    Module.zubaPage.audio.queue(HEAPF32.slice(frames >> 2, (frames >> 2) + count * 2));
  },
  zuba_page_audio_queued: function () {
    return Module.zubaPage.audio.queued();
  },
  zuba_page_audio_start: function () {
    Module.zubaPage.audio.start();
  },
});
