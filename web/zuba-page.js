// The page of zuba's web edition: it loads the edition that its address names, hands it the address's choices,
// and gives the program a canvas, the keys, a gamepad, WebAudio and a folder kept in the browser.
'use strict';

(function () {
  const kSampleRate = 48000;
  // The address's one name that is no host option: the edition.
  const kProgramName = 'program';
  const kPrograms = ['zuba', 'zubatandy'];

  // The choices of the address as the program's command line: each name a host option (the settings file's
  // names, `switches` the game's own among them), `trace` without a file the page's console.
  function ArgumentsOf(search) {
    const args = [];
    for (const [name, value] of new URLSearchParams(search)) {
      if (name === kProgramName) continue;
      if (name === 'trace' && value === '') {
        args.push('--trace=/dev/stdout');
      } else {
        args.push(value === '' ? '--' + name : '--' + name + '=' + value);
      }
    }
    return args;
  }

  function ProgramOf(search) {
    const named = new URLSearchParams(search).get(kProgramName);
    return kPrograms.includes(named) ? named : 'zuba';
  }

  function Base64(bytes) {
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return btoa(text);
  }

  // The picture: dot for dot on a canvas of its own, repeated to the largest whole multiple that fits the shown
  // canvas's 4:3 box, then scaled smoothly into the box, so that the dots stay sharp at any size.
  class Screen {
    constructor(canvas) {
      this.canvas = canvas;
      this.raster = document.createElement('canvas');
      this.prescaled = document.createElement('canvas');
      this.shown = false;
      new ResizeObserver(() => this.Draw()).observe(canvas);
    }

    // The picture of `width` by `height` dots at `offset` of `memory`, RGBA, of which `areas` (x, y, width and
    // height in turn) have changed; the page reads them from the program's memory as they are.
    Present(memory, offset, width, height, areas) {
      if (!this.shown) {
        performance.mark('zuba-first-picture');
        setTimeout(() => page.sound.Prepare(), 0);
      }
      this.shown = true;
      if (this.raster.width !== width || this.raster.height !== height) {
        this.raster.width = width;
        this.raster.height = height;
      }
      const image = new ImageData(new Uint8ClampedArray(memory, offset, width * height * 4), width, height);
      const context = this.raster.getContext('2d');
      for (let at = 0; at < areas.length; at += 4) {
        context.putImageData(image, 0, 0, areas[at], areas[at + 1], areas[at + 2], areas[at + 3]);
      }
      this.Draw();
    }

    Draw() {
      const ratio = window.devicePixelRatio || 1;
      const width = Math.max(1, Math.round(this.canvas.clientWidth * ratio));
      const height = Math.max(1, Math.round(this.canvas.clientHeight * ratio));
      if (this.canvas.width !== width || this.canvas.height !== height) {
        this.canvas.width = width;
        this.canvas.height = height;
      }
      const context = this.canvas.getContext('2d');
      context.fillStyle = '#000';
      context.fillRect(0, 0, width, height);
      if (this.raster.width === 0) return;
      const boxWidth = Math.min(width, Math.floor(height * 4 / 3));
      const boxHeight = Math.min(height, Math.floor(width * 3 / 4));
      const across = Math.max(1, Math.floor(boxWidth / this.raster.width));
      const down = Math.max(1, Math.floor(boxHeight / this.raster.height));
      if (this.prescaled.width !== this.raster.width * across || this.prescaled.height !== this.raster.height * down) {
        this.prescaled.width = this.raster.width * across;
        this.prescaled.height = this.raster.height * down;
      }
      const prescaled = this.prescaled.getContext('2d');
      prescaled.imageSmoothingEnabled = false;
      prescaled.drawImage(this.raster, 0, 0, this.prescaled.width, this.prescaled.height);
      context.imageSmoothingEnabled = true;
      context.imageSmoothingQuality = 'low';
      context.drawImage(this.prescaled, Math.floor((width - boxWidth) / 2), Math.floor((height - boxHeight) / 2),
                        boxWidth, boxHeight);
    }

    PngDataUrl() { return this.raster.toDataURL('image/png'); }
  }

  // The sound: an AudioWorklet plays the frames that the program queues, from a queue of its own that it tells
  // the page about as it goes; between two of its words the page counts what has been played since by the clock.
  const kWorklet = `
    class ZubaSound extends AudioWorkletProcessor {
      constructor() {
        super();
        this.chunks = [];
        this.at = 0;
        this.queued = 0;
        this.told = 0;
        this.playing = false;
        this.starved = 0;
        this.port.onmessage = (message) => {
          this.chunks.push(message.data);
          this.queued += message.data.length / 2;
        };
      }
      process(inputs, outputs) {
        const left = outputs[0][0];
        const right = outputs[0][1];
        // A quantum that the queue runs dry in, once the sound has begun, is a gap that the player hears.
        if (this.playing && this.queued < left.length) this.starved++;
        this.playing = this.playing || this.queued > 0;
        for (let i = 0; i < left.length; i++) {
          if (this.chunks.length === 0) {
            left[i] = 0;
            right[i] = 0;
            continue;
          }
          const chunk = this.chunks[0];
          left[i] = chunk[this.at];
          right[i] = chunk[this.at + 1];
          this.at += 2;
          this.queued--;
          if (this.at >= chunk.length) {
            this.chunks.shift();
            this.at = 0;
          }
        }
        if (currentFrame - this.told >= 960) {
          this.told = currentFrame;
          this.port.postMessage({queued: this.queued, starved: this.starved});
        }
        return true;
      }
    }
    registerProcessor('zuba-sound', ZubaSound);`;

  // The frames gathered before they go to the worklet, a few milliseconds of them at a time: the program hands
  // them over a millisecond at a time, and every message costs the page.
  const kLeastSent = 256;

  class Sound {
    constructor() {
      this.wanted = false;
      this.context = null;
      this.node = null;
      this.pending = [];
      this.gathered = [];
      this.gatheredFrames = 0;
      this.reported = 0;
      this.starved = 0;
      this.reportedAt = 0;
      this.sentSince = 0;
    }

    // Made once the first picture shows, as a context takes a while to make, and a browser lets it sound only
    // once the player has touched the page anyway.
    Prepare() {
      if (!this.wanted || this.context) return;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        this.context = new Context({sampleRate: kSampleRate});
      } catch (error) {
        this.context = null;
        return;
      }
      const url = URL.createObjectURL(new Blob([kWorklet], {type: 'application/javascript'}));
      this.context.audioWorklet.addModule(url).then(() => {
        this.node = new AudioWorkletNode(this.context, 'zuba-sound', {outputChannelCount: [2]});
        this.node.port.onmessage = (message) => {
          this.reported = message.data.queued;
          this.starved = message.data.starved;
          this.reportedAt = this.context.currentTime;
          this.sentSince = 0;
        };
        this.node.connect(this.context.destination);
        for (const chunk of this.pending) this.Send(chunk);
        this.pending = [];
      });
    }

    Open() {
      this.wanted = true;
      return Boolean(window.AudioContext || window.webkitAudioContext);
    }

    Send(frames) {
      this.node.port.postMessage(frames, [frames.buffer]);
      this.sentSince += frames.length / 2;
    }

    Queue(frames) {
      this.gathered.push(frames);
      this.gatheredFrames += frames.length / 2;
      if (this.gatheredFrames < kLeastSent) return;
      const chunk = new Float32Array(this.gatheredFrames * 2);
      let at = 0;
      for (const part of this.gathered) {
        chunk.set(part, at);
        at += part.length;
      }
      this.gathered = [];
      this.gatheredFrames = 0;
      if (this.node) {
        this.Send(chunk);
      } else {
        this.pending.push(chunk);
      }
    }

    // What waits to be played: the worklet's last word, less what the clock has played since, and what was sent
    // or gathered since.
    Queued() {
      const waiting = this.gatheredFrames + this.pending.reduce((sum, chunk) => sum + chunk.length / 2, 0);
      if (!this.node || this.context.state !== 'running') return waiting + this.reported + this.sentSince;
      const played = Math.floor((this.context.currentTime - this.reportedAt) * kSampleRate);
      return waiting + Math.max(0, this.reported - played) + this.sentSince;
    }

    Start() {
      this.Prepare();
      this.Resume();
    }

    // A browser lets a page sound once the player has touched it.
    Resume() {
      if (this.context && this.context.state === 'suspended') this.context.resume();
    }
  }

  const page = {
    events: [],
    pictures: {},
    screen: null,
    sound: new Sound(),
    module: null,
    padSeen: false,
  };

  const Page = {
    nextEvent: () => page.events.shift(),
    present: (memory, offset, width, height, areas) => page.screen.Present(memory, offset, width, height, areas),
    keepPicture: (name, rgba, width, height) => {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const image = new ImageData(width, height);
      image.data.set(rgba);
      canvas.getContext('2d').putImageData(image, 0, 0);
      page.pictures[name] = canvas.toDataURL('image/png');
    },
    gamepad: () => {
      // A browser tells of a pad once a button is pressed on it; until then there is none to ask about.
      if (!page.padSeen || !navigator.getGamepads) return null;
      const pads = navigator.getGamepads();
      const pad = Array.from(pads).find((candidate) => candidate && candidate.connected);
      if (!pad) return null;
      const axis = (index) => (index < pad.axes.length ? pad.axes[index] : 0);
      const down = (index) => index < pad.buttons.length && pad.buttons[index].pressed;
      // The d-pad pushes the left stick to the end of its way; both of one pair at once leave it to the stick.
      const pushed = (less, more, stick) => (down(less) === down(more) ? axis(stick) : down(less) ? -1 : 1);
      return {
        axes: [pushed(14, 15, 0), pushed(12, 13, 1), axis(2), axis(3)],
        buttons: [down(0), down(1), down(2), down(3)],
      };
    },
    audio: {
      open: () => page.sound.Open(),
      queue: (frames) => page.sound.Queue(frames),
      queued: () => page.sound.Queued(),
      start: () => page.sound.Start(),
    },
  };

  function ToggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.getElementById('screen').requestFullscreen();
    }
  }

  function SavePicture() {
    const link = document.createElement('a');
    link.href = page.screen.PngDataUrl();
    link.download = 'ZUBA.PNG';
    link.click();
  }

  // The keys that the page keeps for itself, and those it would scroll with or act on that are the game's.
  function OnKey(event) {
    page.sound.Resume();
    if (event.ctrlKey || event.metaKey) return;
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
      ToggleFullScreen();
    } else if (event.key === 'F12') {
      SavePicture();
    } else if (event.key === 'Pause' || (event.key === 'Tab' && !event.altKey)) {
      // Tab too, as many keyboards have no Pause key.
      page.events.push({kind: 2});
    } else if (!event.altKey) {
      page.events.push({kind: 1, key: event.key});
    }
    event.preventDefault();
  }

  function Start() {
    const search = window.location.search;
    const program = ProgramOf(search);
    const args = ArgumentsOf(search);
    const wavName = new URLSearchParams(search).get('wav');
    // The program's code is fetched and compiled while its script loads.
    const code = fetch(program + '.wasm', {credentials: 'same-origin'});
    page.screen = new Screen(document.getElementById('screen'));
    document.title = program;
    document.addEventListener('keydown', OnKey);
    document.addEventListener('pointerdown', () => page.sound.Resume());
    window.addEventListener('gamepadconnected', () => { page.padSeen = true; });
    document.addEventListener('visibilitychange', () => page.events.push({kind: document.hidden ? 3 : 4}));
    document.getElementById('fullscreen').addEventListener('click', ToggleFullScreen);
    document.getElementById('pause').addEventListener('click', () => page.events.push({kind: 2}));
    document.getElementById('picture').addEventListener('click', SavePicture);

    let ended = null;
    let started = null;
    const end = new Promise((resolve) => { ended = resolve; });
    const start = new Promise((resolve) => { started = resolve; });
    const Keep = () => new Promise((resolve) => page.module.FS.syncfs(false, () => resolve()));

    // What the page's tests, and anybody curious, can ask of it.
    // How the sound goes: whether the browser plays it, and the gaps heard since it began.
    window.zubaSound = () => Promise.resolve({
      state: page.sound.context ? page.sound.context.state : 'none',
      gaps: page.sound.starved,
    });
    window.zubaScreenshot = () => Promise.resolve(page.screen.PngDataUrl());
    window.zubaPictures = () => Promise.resolve(Object.assign({}, page.pictures));
    window.zubaWav = () => end.then(() => Base64(page.module.FS.readFile(wavName)));
    window.zubaReadFile = (name) => start.then(() => {
      const path = '/zuba/' + name;
      return page.module.FS.analyzePath(path).exists ? Base64(page.module.FS.readFile(path)) : null;
    });
    // Puts a file into the game directory, kept in the browser: a SCORES.DAT of one's own, say, for the next run.
    window.zubaWriteFile = (name, base64) => start.then(() => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      page.module.FS.writeFile('/zuba/' + name, bytes);
      return Keep();
    });

    const script = document.createElement('script');
    script.src = program + '.js';
    script.onload = () => {
      window.createZuba({
        arguments: args,
        zubaPage: Page,
        // Compiled as it comes, or from its bytes where the server does not call it WebAssembly.
        instantiateWasm: (imports, receive) => {
          code.then((response) => {
            const copy = response.clone();
            return WebAssembly.instantiateStreaming(response, imports)
                .catch(() => copy.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports)));
          }).then((compiled) => receive(compiled.instance));
          return {};
        },
        print: (line) => console.log(line.replace(/\r$/, '')),
        printErr: (line) => console.error(line),
        preRun: [(module) => {
          // The player's folder, kept in the browser's IndexedDB from one visit to the next.
          module.FS.mkdir('/zuba');
          module.FS.mount(module.FS.filesystems.IDBFS, {}, '/zuba');
          module.addRunDependency('zuba-folder');
          module.FS.syncfs(true, () => module.removeRunDependency('zuba-folder'));
        }],
        onRuntimeInitialized: function () {
          performance.mark('zuba-run');
          page.module = this;
          started();
        },
        onExit: (code) => {
          performance.mark('zuba-exit');
          Keep().then(() => {
            console.log('zuba exit ' + code);
            ended(code);
          });
        },
      }).then(() => {
        // A high score is in the browser a moment after the game has written it, should the page go.
        setInterval(Keep, 2000);
        window.addEventListener('pagehide', Keep);
      });
    };
    document.body.appendChild(script);
  }

  Start();
})();
