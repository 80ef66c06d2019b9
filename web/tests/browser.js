// Starts the system's Chromium headless for the page's tests and benchmark:
// a fresh profile, no network (every request but the page's own is refused
// and recorded). `url` defaults to the built hcapair.html.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const native = require('./native.js');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

async function openPage(pageUrl) {
  const profile = native.freshDirectory();
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--headless', '--disable-gpu', '--no-first-run',
           '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--disable-dev-shm-usage',
           // Should anything get past the page's own refusal: no name
           // resolves and no proxy answers.
           '--host-resolver-rules=MAP * ~NOTFOUND',
           '--proxy-server=127.0.0.1:9', '--proxy-bypass-list=<-loopback>'],
  });
  const page = await browser.newPage();
  const url = pageUrl || 'file://' + path.join(native.webBuild(), 'hcapair.html');
  const others = [];  // every request for something other than the page
  await page.setRequestInterception(true);
  page.on('request', request => {
    if (request.url() === url || request.url().startsWith('blob:file:')) {
      request.continue();
    } else {
      others.push(request.url().slice(0, 200));
      request.abort();
    }
  });
  const errors = [];
  page.on('pageerror', error => errors.push(String(error)));
  page.on('console', message => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(url);
  // Ready once the core is loaded, as it is long before a person has chosen
  // any file.
  await page.waitForFunction(() => document.body.dataset.state !== 'loading');
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {browser, page, url, others, errors, close};
}

// Clicks the link `selector` and returns the bytes it downloads. A download
// that neither reports its end nor lands in its folder (seen once, in a
// loaded run, on the first download of a browser) is clicked for once more,
// and then fails the test: never a run that hangs until CI's time is up.
async function download(page, selector) {
  const dir = native.freshDirectory();
  const session = await page.createCDPSession();
  try {
    await session.send('Browser.setDownloadBehavior',
                       {behavior: 'allow', downloadPath: dir, eventsEnabled: true});
    let completed = false;
    let cancelled = false;
    session.on('Browser.downloadProgress', event => {
      if (event.state === 'completed') completed = true;
      if (event.state === 'canceled') cancelled = true;
    });
    const landed = () =>
      fs.readdirSync(dir).some(name => !name.endsWith('.crdownload'));
    const waitMs = 30000;
    for (let click = 1; ; ++click) {
      await page.click(selector);
      const start = Date.now();
      while (!completed && !cancelled && Date.now() - start < waitMs)
        await new Promise(resolve => setTimeout(resolve, 50));
      if (cancelled) throw new Error('download cancelled');
      if (completed || landed()) break;
      if (click === 2) throw new Error(`the download of ${selector} never ended`);
    }
    const [name] = fs.readdirSync(dir).filter(n => !n.endsWith('.crdownload'));
    return {name, bytes: fs.readFileSync(path.join(dir, name))};
  } finally {
    await session.detach().catch(() => {});
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

async function waitForState(page, state, timeout) {
  await page.waitForFunction(s => document.body.dataset.state === s,
                             {timeout: timeout || 120000}, state);
}

module.exports = {openPage, download, waitForState};
