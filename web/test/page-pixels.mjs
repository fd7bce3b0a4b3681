// Screenshot pixels read in the page by the browser's own PNG decoder, so the
// tests need no image package.

// Gives the page `window.carparkTestPixels(base64Png)`, resolving to the
// picture's ImageData. Call it before each evaluate that uses it: a
// navigation forgets it.
export async function installPixelReader(page) {
  await page.evaluate(() => {
    window.carparkTestPixels = async (b64) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    };
  });
}
