// What the page gives out: the downloads, and the listing copied.
import { bytesof, carrays, combined, items, listingtext } from '../model/items.mjs';
import { $, style } from './ui-dom.mjs';
import { told } from './ui-messages.mjs';
import { shown } from './ui-show.mjs';

// Offers bytes as a download named name, through one link kept in the page:
// a link taken out of it at once may be gone before the browser follows it.
let saver = null;
function save(name, bytes, type) {
	if (!saver) {
		saver = document.createElement('a');
		saver.hidden = true;
		document.body.append(saver);
	}
	const u = URL.createObjectURL(new Blob([bytes], { type }));
	saver.href = u;
	saver.download = name;
	saver.click();
	setTimeout(() => URL.revokeObjectURL(u), 60000);
}

// The bytes of the ASCII text s.
function latin(s) {
	return Uint8Array.from(s, (c) => c.charCodeAt(0));
}

// Wires the download buttons and the copy, once.
export function wiredownloads() {
	$('getbmp').addEventListener('click', () => {
		save(`${shown().name}.bmp`, shown().bmp, 'image/bmp');
		told($('getbmp'), `${shown().name}.bmp is offered as a download.`);
	});
	$('gettxt').addEventListener('click', () => {
		save(`${shown().name}.txt`, latin(listingtext(shown(), style(shown()))), 'text/plain');
		told($('gettxt'), `${shown().name}.txt is offered as a download.`);
	});
	$('getbin').addEventListener('click', () => {
		save(`${shown().name}.bin`, bytesof(shown(), $('order').value), 'application/octet-stream');
		told($('getbin'), `${shown().name}.bin is offered as a download.`);
	});
	$('getall').addEventListener('click', () => {
		save('listings.txt', latin(combined({ syntax: $('syntax').value, order: $('order').value, comment: $('comment').checked })), 'text/plain');
		told($('getall'), `listings.txt, ${items.length} ${items.length === 1 ? 'picture' : 'pictures'}, is offered as a download.`);
	});

	$('getc').addEventListener('click', () => {
		save('pictures.h', latin(carrays($('clayout').value)), 'text/plain');
		told($('getc'), `pictures.h, ${items.length} ${items.length === 1 ? 'array' : 'arrays'}, is offered as a download.`);
	});

	$('copy').addEventListener('click', async () => {
		const s = listingtext(shown(), style(shown()));
		try {
			await navigator.clipboard.writeText(s);
		} catch {
			// Where the clipboard API is refused, copy a selection as a user would.
			const t = Object.assign(document.createElement('textarea'), { value: s });
			document.body.append(t);
			t.select();
			document.execCommand('copy');
			t.remove();
		}
		$('copied').textContent = 'Copied.';
		setTimeout(() => ($('copied').textContent = ''), 4000);
	});
}
