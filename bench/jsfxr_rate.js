// Times jsfxr (the JavaScript port of sfxr, from npm) rendering the benchmark's kind of sound: 200
// one-second saw-wave sounds under a falling low-pass. Prints "jsfxr_samples_per_second N".
// Run by bench/jsfxr_rate.sh, which installs the package; the module folder is the first argument.
"use strict";
const path = require("path");
const { sfxr, waveforms } = require(path.resolve(process.argv[2], "jsfxr"));

function params(i) {
  const p = sfxr.generate("pickupCoin");
  for (const key of Object.keys(p)) if (key.startsWith("p_")) p[key] = 0;
  p.wave_type = waveforms.SAWTOOTH;
  p.p_base_freq = 0.25 + 0.001 * (i % 50);
  p.p_env_attack = 0;
  p.p_env_sustain = 0.5;    // 25000 samples
  p.p_env_decay = 0.43704;  // about 19100 samples: about one second in all
  p.p_lpf_freq = 0.6;
  p.p_lpf_ramp = -0.25;     // the cutoff falls through the sound
  p.p_lpf_resonance = 0.5;
  p.sound_vol = 0.25;
  p.sample_rate = 44100;
  p.sample_size = 16;
  return p;
}

function run(count) {
  let samples = 0;
  const start = process.hrtime.bigint();
  // toBuffer returns the bytes of the 16-bit samples.
  for (let i = 0; i < count; ++i) samples += sfxr.toBuffer(params(i)).length / 2;
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  return { samples, seconds };
}

run(20);  // let the JIT warm up
let best = 0;
for (let round = 0; round < 3; ++round) {
  const { samples, seconds } = run(200);
  best = Math.max(best, samples / seconds);
}
console.log("jsfxr_samples_per_second " + best.toFixed(0));
