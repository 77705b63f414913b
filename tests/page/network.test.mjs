// The page asks for nothing, opened from the disk or from a plain static
// server: a whole session of pictures, remakes, downloads and listings read
// back makes no request but the page's own.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import { after, before } from 'node:test';
import { choose, download, examples, fixtures, messages, native, nodevtools, open, outside, pagefile, put, start, test, until } from './browser.mjs';

let b;
before(async () => (b = await start()));
after(() => b.browser.close());

// Everything a user may do in one visit.
async function session(t) {
	await choose(t, `${examples}/glyph.bmp`, `${fixtures}/glyph13.bmp`, `${fixtures}/ok.png`, put('empty.png', ''));
	assert.deepEqual(await messages(t), ['empty.png: the file is empty.']);
	assert.deepEqual((await download(t, '#gettxt')).bytes, native(`${examples}/glyph.bmp`).listing);
	await t.p.click('#list li:nth-child(2) .pick');
	await t.p.click('#remake');
	await until(t, '4 pictures in the list', () => document.querySelectorAll('#list li').length === 4);
	await download(t, '#getbmp');
	await t.p.click('#dither');
	await t.p.select('#syntax', 'byte');
	await download(t, '#getall');
	await t.p.click('#copy');
	await t.p.type('#pasted', '\nTEXT9:\n    DB %1');
	await t.p.click('#draw');
	assert.deepEqual(t.errors, []);
}

test('from file://: no request but the page', { skip: nodevtools && `${nodevtools} to see every request; the static server below is asked for the page alone` }, async () => {
	const t = await open(b);
	// The DevTools protocol's own log of the network, besides the page's events.
	const cdp = await t.p.createCDPSession();
	const seen = [];
	await cdp.send('Network.enable');
	cdp.on('Network.requestWillBeSent', (e) => seen.push(e.request.url));
	cdp.on('Network.webSocketCreated', (e) => seen.push(e.url));
	await session(t);
	assert.deepEqual(outside(t.requests), []);
	assert.deepEqual(outside(seen), []);
	await t.p.close();
});

test('from a static server: the server is asked for the page alone', async () => {
	const asked = [];
	const server = http.createServer((req, res) => {
		asked.push(`${req.method} ${req.url}`);
		if (req.url === '/dbpix.html') {
			res.writeHead(200, { 'content-type': 'text/html' });
			res.end(fs.readFileSync(pagefile));
		} else {
			res.writeHead(404);
			res.end();
		}
	});
	await new Promise((r) => server.listen(0, '127.0.0.1', r));
	const url = `http://127.0.0.1:${server.address().port}/dbpix.html`;
	try {
		const t = await open(b, url);
		await session(t);
		assert.deepEqual(outside(t.requests, url), []);
		assert.deepEqual(asked, ['GET /dbpix.html']);
		await t.p.close();
	} finally {
		server.close();
	}
});
